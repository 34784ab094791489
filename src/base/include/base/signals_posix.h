// Handlers for the signals that end the process, each run before whatever
// was there before it, so that several parts of the program can each clean
// up their own.
#pragma once

#include <csignal>

// Calls `each` with every signal whose default action ends the process.
void for_each_ending_signal(void (*each)(int signal_number));

// Installs `handler` for `signal_number` (without SA_RESTART, with
// `also_blocked` blocked while it runs, 0 for none) and keeps what was
// there in `previous`; a signal that is ignored (nohup) stays so, and
// false comes back.
bool chain_handler(int signal_number, void (*handler)(int), int also_blocked,
                   struct sigaction& previous);

// From a handler: puts `previous` back and raises the signal again, so that
// it takes that action once the handler returns. Async-signal-safe.
void pass_signal_on(int signal_number, const struct sigaction& previous);
