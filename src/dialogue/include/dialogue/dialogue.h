// The frame every generator's dialogue shares (its questions, the script
// file and the echo of that file), and the three ways a generator runs: from
// the menu, its dialogue alone, and with its answers given.
#pragma once

#include "dialogue/session.h"
#include "generators/answers.h"
#include "generators/generator.h"

// Runs the generator's dialogue in `session` (a menu entry runs it so, with
// the pause at its end): the start-up discard and the header where it has
// them, its questions in turn (a generator file's with the answers kept
// from its last run as their defaults), then the answers kept and the
// script. Returns whether the script was written.
bool run_dialogue(const Generator& generator, Session& session);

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

// Menu entries 1 to 4, in the menu's session: each asks its questions,
// writes its script, shows it and pauses.
void goto_func_1(Session& session);  // actor spawner
void goto_func_2(Session& session);  // vehicle spawner
void goto_func_3(Session& session);  // weapon giver
void goto_func_4(Session& session);  // guard group
