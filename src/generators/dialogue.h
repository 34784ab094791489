// The frame every generator shares: its questions, the script file and the
// echo of that file.
#pragma once

#include <functional>
#include <istream>
#include <string>

#include "generators/script_out.h"

constexpr const char* SCRIPT_FILE = "gen_script-1.txt";
constexpr std::size_t NAME_LIMIT = 15;

// Reads an optionally signed decimal int after any whitespace. On failure (no
// number, outside the int range, end of input) leaves `value` 0, sets the
// stream's failure state and returns false. What follows the digits stays unread.
bool read_int_answer(std::istream& in, int& value);

// Reads one word after any whitespace, keeping its first NAME_LIMIT characters
// and dropping the rest of the word. Empty at end of input.
void read_name_answer(std::istream& in, std::string& name);

// Takes one character from the input (waiting for a line if none is pending).
void startup_discard();

void write_header(const char* title);

// Writes the prompt and reads the answer; a zero or failed answer takes the
// fatal-error exit with `failure` and returns false.
bool ask_number(const char* prompt, int& answer, const char* failure);

void ask_name(const char* prompt, std::string& name);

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
bool ask_spawn_questions(const SpawnQuestions& questions, SpawnAnswers& answers);

// Writes the script safely, echoes it in cyan and pauses; on a failed write,
// says why instead of echoing.
void deliver_script(const std::function<void(ScriptOut&)>& write_rows);

// What write_script_file returns when `path` is a device, a pipe or a socket.
constexpr int NOT_A_REGULAR_FILE = -1;

// Writes the script to a new file beside `path` and puts it in place of `path`
// only when complete and on disk. Returns 0, or the errno of the failure (or
// NOT_A_REGULAR_FILE), when the earlier file is left untouched.
int write_script_file(const char* path, const std::function<void(ScriptOut&)>& write_rows);
