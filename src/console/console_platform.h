// What each platform's console file provides to the common half: reading
// input, the terminal's (the console's) modes, colour and the menu's keys.
// One file per platform implements all of it.
#pragma once

#include <cstddef>

#include "console/console.h"
#include "console/output_buffer.h"
#include "key_decoder.h"

enum Mode { MODE_UNSET, MODE_LINES, MODE_KEYS };
enum ReadResult { READ_DATA, READ_END, READ_RESUMED, READ_RESIZED, READ_TIMEOUT, READ_AGAIN };

// Puts the terminal (the console) in `mode`, if it is one; called before the
// output is flushed for a read, so that what is typed once the prompt shows
// is read in its mode.
void set_mode(Mode mode);

// The platform's part of InputBuffer::fill(): reads at most `capacity` bytes
// into `data` and sets `count`; READ_DATA when some came, READ_RESUMED when
// the program was resumed from a stop meanwhile (in either mode).
ReadResult read_input(char* data, std::size_t capacity, std::size_t& count, Mode mode,
                      long long timeout_ms);

// Standard output's buffer, the platform's.
OutputBuffer& output_buffer();

// Standard input is a terminal (a console) rather than a pipe or a file.
bool input_is_interactive();

// Gives the terminal (the console) back as it was; safe to call twice.
void restore_console();

// The platform's part of set_colour(): later text shows in `attribute`
// (ATTR_NORMAL, ATTR_CYAN or ATTR_REVERSE). Called only when the display
// shows attributes and the attribute changes.
void apply_colour(ConsoleHandle console, int attribute);

// The platform's part of wait_for_key(): blocks until the next key for the
// menu (KEY_OTHER for one the menu drops), or until the program was resumed
// or the input ended. Input left over from a typed line is dropped first.
ConsoleEvent next_menu_key(Key& key);

// The platform's part of discard_input(): drops what the terminal (the
// console) still holds of a line partly read.
void drop_rest_of_line();
