// The frame every generator's dialogue shares: its questions, the script
// file and the echo of that file.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "generators/generator.h"
#include "script_size.h"

constexpr const char* SCRIPT_FILE = "gen_script-1.txt";

// Where a dialogue runs: from the menu (with the entry's start-up discard and
// the pause at its end), or alone, straight from the command line.
struct Session {
    bool from_menu = true;
    std::string path = SCRIPT_FILE;  // the script file
    bool write_failed = false;       // a script of this session could not be written
};

// The session the menu's entries run in.
Session& menu_session();

// Runs the generator's dialogue in `session`: the start-up discard and the
// header where it has them, its questions in turn, then the script. Returns
// whether the script was written.
bool run_dialogue(const Generator& generator, Session& session);

// Takes one character from the input (waiting for a line if none is
// pending), and clears the input's error state.
void startup_discard(std::istream& in);

void write_header(std::ostream& out, const std::string& title);

// Writes the question's prompt and reads the answer. A zero answer, one
// outside the question's range, or a failed one writes the question's
// failure, clears the input's error state and returns false: the generator
// then returns without touching the script file.
bool ask_number(std::istream& in, std::ostream& out, const Question& question, int& answer);

// Writes the prompt and reads a name. From a generator file (`strict`), a
// name that is empty or holds a control character is refused as a number
// is; a built-in generator takes any word.
bool ask_name(std::istream& in, std::ostream& out, const Question& question, std::string& name,
              bool strict);

// Announces the script, writes it safely to the session's file for `count`
// objects and echoes this run's file in cyan; on a failed write says why
// instead of echoing (on standard error for a dialogue alone). Returns
// whether the script was written.
bool deliver_script(std::ostream& out, Session& session, const ScriptWriter& write, int count,
                    const ScriptSize& size);

// The size of the generator's script for the answers.
ScriptSize script_size_of(const Generator& generator, const Answers& answers);

// The generator's template with its answers bound.
ScriptWriter writer_for(const Generator& generator, const Answers& answers);
