// What the console layer's platform files share.
#pragma once

#include <string>

constexpr char PAUSE_PROMPT[] = "Press any key to continue . . .";

#include "console/console.h"
#include "console/key_decoder.h"

// TERM names a terminal that takes no control sequences.
bool term_is_dumb();

// NO_COLOR is set to a non-empty value.
bool no_color_asked();

// Writes one line on standard error for a failed read of standard input and
// one for a failed write of standard output (codes of 0 mean none); returns
// the exit status: 1 after a failure, else 0.
int report_failures(int input_error, int output_error);

// The platform's part of set_colour(): later text shows in `attribute`.
// Called only when colour is on and the attribute changes.
void apply_colour(ConsoleHandle console, int attribute);

// Clearing (and colour, unless turned off) is in effect.
bool clearing_on();

// The colour the console shows is not known any more (after a stop): the
// next set_colour() applies its attribute whatever it is.
void forget_colour();

// The platform's part of wait_for_key(): blocks until the next key for the
// menu (KEY_OTHER for one the menu drops), or until the program was resumed
// or the input ended.
ConsoleEvent next_menu_key(Key& key);

// A write of standard output has failed.
bool output_failed();
