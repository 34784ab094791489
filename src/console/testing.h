// Hooks for tests and benchmarks only; the program itself never uses them.
#pragma once

#include <cstddef>

#include "console/output_buffer.h"

// Whether clearing and colour write control sequences (or call the console),
// whatever standard output is.
void console_set_control(bool control, bool colour);

// How many writes `buffer` has made; a frame should cost one.
std::size_t writes_made(const OutputBuffer& buffer);
