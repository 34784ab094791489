/*
 * Passes control settings on to the console layer and reads a buffer's write counter.
 */
#include "testing.h"

#include "console_common.h"

void console_set_control(bool control, bool colour)
{
    set_control(control, colour);
}

std::size_t writes_made(const OutputBuffer& buffer)
{
    return buffer.writes_;
}
