// What the console layer's platform files share: the input buffer, the
// colour state, the clean-up file, the ending, and the platform parts they
// call.
#pragma once

#include <cstddef>
#include <streambuf>

#include "console/console.h"
#include "console/output_buffer.h"
#include "key_decoder.h"

constexpr char PAUSE_PROMPT[] = "Press any key to continue . . .";

enum Mode { MODE_UNSET, MODE_LINES, MODE_KEYS };
enum ReadResult { READ_DATA, READ_END, READ_RESUMED, READ_RESIZED, READ_TIMEOUT, READ_AGAIN };

// The one buffer over standard input. Keys and lines come from it alike; it
// remembers in which mode its bytes were read, so that the rest of a typed
// line can be told from keys. How it fills is the platform's part.
class InputBuffer : public std::streambuf {
public:
    // Waits for more input in `mode`; `timeout_ms` of -1 waits as long as it
    // takes.
    ReadResult fill(Mode mode, long long timeout_ms = -1);
    bool empty() const { return gptr() == egptr(); }
    Mode filled_in() const { return filled_in_; }
    void drop() { setg(data_, data_, data_); }

    // The input has ended for good: the end of a pipe or a file, a hang-up,
    // or a failure with the platform's `error` code.
    void end(int error = 0);
    bool ended() const { return ended_; }
    int error() const { return error_; }

protected:
    int_type underflow() override;

private:
    char data_[4096] = {};
    Mode filled_in_ = MODE_UNSET;
    bool held_return_ = false;  // a carriage return ended the last read
    bool ended_ = false;
    int error_ = 0;
};

InputBuffer& input_buffer();

// Puts the terminal (the console) in `mode`, if it is one; called before the
// output is flushed for a read, so that what is typed once the prompt shows
// is read in its mode.
void prepare_input(Mode mode);

// The platform's part of InputBuffer::fill(): reads at most `capacity` bytes
// into `data` and sets `count`; READ_DATA when some came.
ReadResult read_input(char* data, std::size_t capacity, std::size_t& count, Mode mode,
                      long long timeout_ms);

// Standard output's buffer, the platform's.
OutputBuffer& output_buffer();

// Puts std::cout and std::cin on the layer's buffers.
void attach_streams();

// The platform's part of print_text(): a closed pipe must show as a failed
// write, not end the program.
void prepare_plain_output();

// Standard input is a terminal (a console) rather than a pipe or a file.
bool input_is_interactive();

// Gives the terminal (the console) back as it was; safe to call twice.
void restore_console();

// TERM names a terminal that takes no control sequences.
bool term_is_dumb();

// NO_COLOR is set to a non-empty value.
bool no_color_asked();

// How the screen is drawn, from what standard output is.
enum Display {
    DISPLAY_PLAIN,    // not a terminal: the text alone
    DISPLAY_MARKED,   // a terminal that takes no control sequences: the highlight is
                      // a mark in the text
    DISPLAY_REVERSE,  // clearing, and reverse video for the highlight: colour is off
    DISPLAY_COLOUR,   // clearing and colour
};
void set_display(Display display);
Display current_display();

// The display for a terminal (a console): its kind, then what the user asked.
Display terminal_display(bool takes_control_sequences);

// Clearing is in effect.
bool clearing_on();

// The normal colours swapped, for the highlight when colour is off (the
// console's own attribute for it, on Windows).
constexpr int ATTR_REVERSE = 0x4007;

// The platform's part of set_colour(): later text shows in `attribute`
// (ATTR_NORMAL, ATTR_CYAN or ATTR_REVERSE). Called only when the display
// shows attributes and the attribute changes.
void apply_colour(ConsoleHandle console, int attribute);

// The colour the console shows is not known any more (after a stop): the
// next set_colour() applies its attribute whatever it is.
void forget_colour();

// The attribute later text shows in.
int current_colour();

// The platform's part of wait_for_key(): blocks until the next key for the
// menu (KEY_OTHER for one the menu drops), or until the program was resumed
// or the input ended. Input left over from a typed line is dropped first.
ConsoleEvent next_menu_key(Key& key);

// Drops input left over from an earlier typed line; never what was typed
// since.
void discard_input();

// The platform's part of discard_input(): drops what the terminal (the
// console) still holds of a line partly read.
void drop_rest_of_line();

// The file set_cleanup_file() names, or nullptr; safe to read from a signal
// handler and from another thread.
const char* cleanup_file();
