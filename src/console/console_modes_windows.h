// The console input modes the program sets, apart from the console calls,
// so that a test can see them.
#pragma once

#include <windows.h>

// The input mode for lines (echoed, edited by the console) or for keys
// (each key as it comes, and the window's resizes), from the mode the
// console had: Ctrl+C stays a signal in both, and the mouse reports nothing.
DWORD console_input_mode(DWORD saved, bool lines);
