// The program's command line: the menu, a generator with its answers or its
// dialogue alone, and the options that show something and end.
#pragma once

// Runs what the arguments ask for; returns the exit status for main().
int run_command_line(int argc, const char* const argv[]);
