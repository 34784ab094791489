// What the console layer's common half gives the platform files: the input
// buffer, the colour state, the clean-up file and the ending. What each
// platform file gives in return is in console_platform.h.
#pragma once

#include <cstddef>
#include <streambuf>

#include "console/console.h"
#include "console/output_buffer.h"
#include "console_platform.h"
#include "key_decoder.h"

constexpr char PAUSE_PROMPT[] = "Press any key to continue . . .";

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

// Puts std::cout and std::cin on the layer's buffers.
void attach_streams();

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

// The colour the console shows is not known any more (after a stop): the
// next set_colour() applies its attribute whatever it is.
void forget_colour();

// The attribute later text shows in.
int current_colour();

// Drops input left over from an earlier typed line; never what was typed
// since.
void discard_input();

// The file set_cleanup_file() names, or nullptr; safe to read from a signal
// handler and from another thread.
const char* cleanup_file();
