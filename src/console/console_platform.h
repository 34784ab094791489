// What each platform's console file provides to the common half: reading
// input, the terminal's (the console's) modes, colour and clearing. One file
// per platform implements all of it; it calls nothing of the common half.
#pragma once

#include <cstddef>

#include "console/console.h"

enum Mode { MODE_UNSET, MODE_LINES, MODE_KEYS };

enum ReadResult {
    READ_DATA,     // bytes came
    READ_END,      // the end of input for this read only (Ctrl+D, Ctrl+Z on a typed line)
    READ_CLOSED,   // the end of input for good: a pipe's or a file's end, a hang-up, a failure
    READ_RESUMED,  // the program was resumed from a stop meanwhile
    READ_RESIZED,  // the terminal (the console) was resized meanwhile, in key mode
    READ_TIMEOUT,
    READ_AGAIN,
};

// What standard output shows, as the platform finds it.
enum Screen {
    SCREEN_NONE,     // not a terminal (a console)
    SCREEN_TEXT,     // a terminal that takes no control sequences
    SCREEN_REVERSE,  // clearing and reverse video, no colour
    SCREEN_COLOUR,   // clearing and colour
};

// What the platform found at the start.
struct ConsoleFacts {
    ConsoleHandle output = nullptr;
    bool input_is_terminal = false;
    Screen screen = SCREEN_NONE;
};

// Saves the terminal's (the console's) modes and sets up the handling of
// interruptions; call once.
ConsoleFacts start_platform_console();

// Puts the terminal (the console) in `mode`, if it is one; called before the
// output is flushed for a read, so that what is typed once the prompt shows
// is read in its mode.
void set_mode(Mode mode);

// Reads at most `capacity` bytes into `data` and sets `count`. In key mode a
// console's keys come as the bytes a terminal sends for them. `error` is
// the platform's code when READ_CLOSED comes of a failure.
ReadResult read_input(char* data, std::size_t capacity, std::size_t& count, Mode mode,
                      long long timeout_ms, int& error);

// The time the key decoder is fed, in milliseconds; 0 where the bytes of a
// key always come together, or belong together however they arrive.
long long key_clock_ms();

// The control key that ends the input where keys are read one by one, as
// the system's own line input ends it: Ctrl+D on a terminal, alone; Ctrl+Z
// on a console, then Enter.
struct EndOfInputKey {
    int byte;
    bool then_enter;
};
EndOfInputKey end_of_input_key();

// Drops what the terminal (the console) still holds of a line partly read.
void drop_rest_of_line();

// Drops what has been typed and not read yet.
void drop_typed_ahead();

// Gives the terminal (the console) back as it was; safe to call twice.
void restore_console();

// The normal colours swapped, for the highlight when colour is off.
constexpr int ATTR_REVERSE = 0x4007;

// Colour and clearing are text in the output stream (control sequences),
// rather than calls that act on the console at once: then what is written
// before them need not be flushed first.
extern const bool ATTRIBUTES_IN_TEXT;

// Later text shows in `attribute` (ATTR_NORMAL, ATTR_CYAN or ATTR_REVERSE);
// `colour_on` says whether the menu's colours are shown or the console's own.
void apply_colour(ConsoleHandle console, int attribute, bool colour_on);

// Clears the screen; text continues at the top-left corner.
void wipe_screen(bool colour_on);

// The rows the terminal (the console window) shows, or 0 when not known.
int screen_rows();

// The columns the terminal (the console window) shows, or 0 when not known.
int screen_columns();

// Takes the cursor to the start of the line `rows_up` lines up.
void move_up_rows(int rows_up);
