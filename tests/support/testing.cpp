#include "testing.h"

#include "console_common.h"

void console_set_display(Screen display)
{
    set_display(display);
}

std::size_t writes_made(const OutputBuffer& buffer)
{
    return buffer.writes_;
}
