// Hooks for tests and benchmarks only; the program itself never uses them.
#pragma once

#include <cstddef>

#include "base/output_buffer.h"
#include "console_common.h"

// How the screen is drawn (clearing, colour, the highlight), whatever
// standard output is.
void console_set_display(Screen display);

// How many writes `buffer` has made; a frame should cost one.
std::size_t writes_made(const OutputBuffer& buffer);
