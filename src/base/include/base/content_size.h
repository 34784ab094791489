// The size of what is to be written, known before a byte of it is.
#pragma once

#include <cstdint>

// Its bytes with line feeds for line ends, and its lines (a platform may
// end each line with more than a line feed).
struct ContentSize {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
};
