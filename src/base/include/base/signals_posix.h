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
