// The frame every generator shares: its questions, the script file and the
// echo of that file.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "script_size.h"

constexpr const char* SCRIPT_FILE = "gen_script-1.txt";

// Where a dialogue runs: from the menu (with the entry's start-up discard and
// the pause at its end), or alone, straight from the command line.
struct Session {
    bool from_menu = true;
    std::string path = SCRIPT_FILE;  // the script file
    bool written = false;            // the last dialogue wrote its script
};
extern Session session;

// Takes one character from the input (waiting for a line if none is
// pending); from the menu only, where it takes the line typed after
// Backspace.
void startup_discard(std::istream& in);

void write_header(std::ostream& out, const char* title);

// Writes the prompt and reads the answer. A zero or failed answer writes
// `failure`, clears the input's error state, pauses (from the menu) and
// returns false: the generator then returns without touching the script
// file.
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

// Asks the four questions in turn; false when an answer was refused (as
// ask_number() says).
bool ask_spawn_questions(std::istream& in, std::ostream& out, const SpawnQuestions& questions,
                         SpawnAnswers& answers);

// Announces the script, writes it safely to the session's file for `count`
// objects, echoes this run's file in cyan and pauses (from the menu); on a
// failed write says why instead of echoing.
void deliver_script(std::ostream& out, const ScriptWriter& write, int count,
                    const NumberUses& uses);
