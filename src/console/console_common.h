// The console layer's common half: the input buffer, the colour state, the
// menu's keys and the ending, over the platform half of console_platform.h.
#pragma once

#include <cstddef>
#include <streambuf>

#include "console/console.h"
#include "console_platform.h"
#include "key_decoder.h"

constexpr char PAUSE_PROMPT[] = "Press any key to continue . . .";

// The one buffer over standard input. Keys and lines come from it alike; it
// remembers in which mode its bytes were read, so that the rest of a typed
// line can be told from keys.
class InputBuffer : public std::streambuf {
public:
    // Waits for more input in `mode`; `timeout_ms` of -1 waits as long as it
    // takes. READ_END stands for the end of input, for good or for this read.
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

// How the screen is drawn: not a terminal, the text alone; a terminal that
// takes no control sequences, the highlight a mark in the text; reverse
// video for the highlight, colour off; colour.
void set_display(Screen display);

// How a screen the platform found is drawn: as it is, but in reverse video
// where it takes colour and the user asked for none (NO_COLOR).
Screen display_for(Screen screen);
