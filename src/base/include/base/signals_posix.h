// Clean-ups for the signals that end the process: each part of the program
// that must undo something (give the terminal back, remove a temporary file)
// adds its own, and all of them run before the signal takes its default
// action.
#pragma once

// Runs `clean_up`, which must be async-signal-safe and safe to run twice,
// when a signal whose default action ends the process comes; the first one
// added installs the handlers (a signal that is ignored, by nohup say, stays
// ignored). The last added runs first.
void add_ending_clean_up(void (*clean_up)());

// Sets `handler` for `signal_number` with `flags` (sigaction, never
// signal(), which would turn SA_RESTART on), SIGTTOU blocked while it runs:
// a terminal given back while the shell takes it must not stop the process
// halfway through its handler. Async-signal-safe.
void set_signal_handler(int signal_number, void (*handler)(int), int flags);

// Whether `signal_number` is ignored (by nohup, say), so that it stays so.
bool signal_is_ignored(int signal_number);
