// The frame every generator's dialogue shares (its questions, the script
// file and the echo of that file), and the three ways a generator runs: from
// the menu, its dialogue alone, and with its answers given.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "generators/answers.h"
#include "generators/generator.h"
#include "generators/generator_script.h"
#include "script_file/file_content.h"

constexpr const char* SCRIPT_FILE = "gen_script-1.txt";

// Where a dialogue runs: from the menu (with the entry's start-up discard and
// the pause at its end), or alone, straight from the command line.
struct Session {
    bool from_menu = true;
    std::string path = SCRIPT_FILE;  // the script file
    bool write_failed = false;       // a script of this session could not be written
    Backup backup = {};              // how the script a write replaces is kept
    bool verbose = false;            // each write says where the script went
    std::string kept_file = {};      // the kept answers read for the run (--again)
};

// Runs the generator's dialogue in `session`: the start-up discard and the
// header where it has them, its questions in turn (a generator file's with
// the answers kept from its last run as their defaults), then the answers
// kept and the script. Returns whether the script was written.
bool run_dialogue(const Generator& generator, Session& session);

// Takes one character from the input (waiting for a line if none is
// pending), and clears the input's error state.
void startup_discard(std::istream& in);

void write_header(std::ostream& out, const std::string& title);

// Writes the question's prompt (unless written already) and reads the
// answer. A zero answer, one outside the question's range, or a failed one
// writes the question's failure, clears the input's error state and returns
// false: the generator then returns without touching the script file.
bool ask_number(std::istream& in, std::ostream& out, const Question& question, int& answer,
                bool prompt = true);

// Writes the prompt and reads a name. From a generator file (`strict`), a
// name that is empty or holds a control character is refused as a number
// is; a built-in generator takes any word.
bool ask_name(std::istream& in, std::ostream& out, const Question& question, std::string& name,
              bool strict, bool prompt = true);

// Announces the script, writes it safely to the session's file (keeping the
// earlier one as the session asks) and echoes this run's file in cyan; on a
// failed write says why instead of echoing (on standard error for a dialogue
// alone). Returns whether the script was written.
bool deliver_script(std::ostream& out, Session& session, const GeneratorScript& script);

// Keeps the checked answers, then writes the generator's script for them to
// the session's path ("-" for standard output, or one of the program's own
// descriptors) as the menu writes it. Returns the exit status: 0, or 1
// after a failure, which it reports on standard error.
int write_generator_script(const Generator& generator, const Answers& answers,
                           const Session& session);

// Runs the generator's dialogue alone in `session` (not from the menu): its
// questions from the terminal or standard input, then the script file and
// its echo, with no menu and no pause. Returns the exit status: 0 when the
// script was written, else 1.
int run_generator_dialogue(const Generator& generator, Session session);

// Runs the generator's dialogue as a menu entry runs it: in the menu's
// session, with the pause at its end.
void run_in_menu(const Generator& generator, Session& session);

// `path` names one of the program's own descriptors (/dev/stdout, say):
// a script goes there as to standard output, never as a file.
bool names_own_descriptor(const std::string& path);

// Menu entries 1 to 4, in the menu's session: each asks its questions,
// writes its script, shows it and pauses.
void goto_func_1(Session& session);  // actor spawner
void goto_func_2(Session& session);  // vehicle spawner
void goto_func_3(Session& session);  // weapon giver
void goto_func_4(Session& session);  // guard group
