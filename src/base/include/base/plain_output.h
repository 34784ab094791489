// Standard output, for the console layer and for a program that writes text
// and ends (help, version, a script).
#pragma once

#include <streambuf>
#include <string>

#include "base/output_buffer.h"

// The one buffer over standard output, with the platform's line ends.
OutputBuffer& standard_output();

// Standard output for a program that writes text and ends, without the
// console's modes; finish_plain_output() then returns the exit status: 0,
// or 1 after a failed write, which it reports on standard error.
std::streambuf& plain_output();
int finish_plain_output();

// Standard output is a terminal (a console), for a program that writes
// text and ends: what it did not write itself must then be made visible.
bool plain_output_is_terminal();

// Writes to a closed pipe fail rather than end the program (plain_output()
// asks for it too).
void prepare_plain_output();

// Standard input and standard error are terminals (consoles): questions
// may be asked there while standard output takes something else.
bool questions_may_go_to_standard_error();

// Points standard output at standard error, for the questions and the
// console, and returns what standard output was, for the script alone.
// Called before anything is written.
NativeFile questions_to_standard_error();

// Writes `text` to plain_output() and finishes it.
int print_text(const std::string& text);
