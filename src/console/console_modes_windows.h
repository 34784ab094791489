// What the program makes of the console, apart from the console calls, so
// that a test can see it: the input modes it sets, the bytes each key read
// stands for, the rows the window shows, the colours of plain text.
#pragma once

#include <windows.h>

#include <string>

// The input mode for lines (echoed, edited by the console) or for keys
// (each key as it comes, and the window's resizes), from the mode the
// console had: Ctrl+C stays a signal in both, and the mouse reports nothing.
DWORD console_input_mode(DWORD saved, bool lines);

// A key that is pressed only with others: Shift, Ctrl, Alt, the Windows
// keys, and the locks. Alone it is no key.
bool is_modifier_key(WORD key);

// The bytes a terminal sends for the key `virtual_key` (typing `typed`), as
// the key decoder reads them: the character typed, or the key's sequence
// (Home ESC [ H, End ESC [ F, Escape ESC [ 27 ~, F7 ESC [ 118 ; ... _, by
// its virtual-key code); a key that types a control character is one byte
// that stands for no key.
std::string console_key_bytes(WORD virtual_key, wchar_t typed);

// The rows the console's window shows, its bounds inclusive.
int window_rows(const SMALL_RECT& window);

// The columns the console's window shows, its bounds inclusive.
int window_columns(const SMALL_RECT& window);

// The attribute of plain text: the menu's light grey on black where colour
// is on, else the console's own (`saved`), left as the user set it.
WORD text_attribute(bool colour_on, WORD saved);
