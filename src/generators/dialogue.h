// The frame every generator shares: its questions, the script file and the
// echo of that file.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "generators/script_file.h"
#include "generators/script_out.h"

constexpr const char* SCRIPT_FILE = "gen_script-1.txt";
constexpr std::size_t NAME_LIMIT = 15;  // bytes

// Reads an optionally signed decimal int after any whitespace. On failure (no
// number, outside the int range, end of input) leaves `value` 0, sets the
// stream's failure state and returns false. What follows the digits stays unread.
bool read_int_answer(std::istream& in, int& value);

// Reads one word after any whitespace, keeping at most NAME_LIMIT bytes of it
// and dropping the rest of the word; a UTF-8 character that does not fit
// whole is dropped whole. Empty at end of input.
void read_name_answer(std::istream& in, std::string& name);

// Takes one character from the input (waiting for a line if none is pending).
void startup_discard(std::istream& in);

void write_header(std::ostream& out, const char* title);

// Writes the prompt and reads the answer; a zero or failed answer takes the
// fatal-error exit with `failure` and returns false.
bool ask_number(std::istream& in, std::ostream& out, const char* prompt, int& answer,
                const char* failure);

void ask_name(std::istream& in, std::ostream& out, const char* prompt, std::string& name);

// The four questions of the generators that create objects: two keys, a
// model name and a count.
struct SpawnQuestions {
    const char* create_key;
    const char* delete_key;
    const char* name;
    const char* count;
    const char* key_failure;  // message for a bad key; a bad count says "fatal error"
};
struct SpawnAnswers {
    int create_key = 0;
    int delete_key = 0;
    std::string name;
    int count = 0;
};

// Asks the four questions in turn; false after a fatal-error exit.
bool ask_spawn_questions(std::istream& in, std::ostream& out, const SpawnQuestions& questions,
                         SpawnAnswers& answers);

// A template: writes the whole script for `count` objects.
using ScriptWriter = std::function<void(ScriptOut& out, int count)>;

// How a script grows with its count: each object's rows carry its handle
// number (4, 5, ...) `handle_uses` times and its offset (1, 2, ...)
// `offset_uses` times; all else is the same text for every object.
struct ScriptShape {
    int count = 0;
    int handle_uses = 0;
    int offset_uses = 0;
};

// The size of the script, worked out without writing it.
ScriptSize script_size(const ScriptWriter& write, const ScriptShape& shape);

// Announces the script, writes it safely, echoes this run's file in cyan and
// pauses; on a failed write says why instead of echoing.
void deliver_script(std::ostream& out, const ScriptWriter& write, const ScriptShape& shape);
