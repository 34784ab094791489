// What the process asks of its platform before anything else.
#pragma once

// The program's first step, on every path: a write past the file size limit
// fails, to be reported, rather than ending the program.
void prepare_process();

// The platform's own way of asking a program for help besides --help ("/?"
// on Windows), or nullptr.
const char* native_help_switch();
