// Working out a script's size from its template and count, without writing
// it, so that a script that cannot fit is refused before a byte is written.
#pragma once

#include <cstdint>
#include <functional>

#include "generators/generator.h"
#include "script_out.h"

// A script's size with line feeds for line ends, and its number of lines.
struct ScriptSize {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
};

// A template: writes the whole script for `count` objects.
using ScriptWriter = std::function<void(ScriptOut& out, int count)>;

// The decimal digits of all the numbers from `first` to `last` (first >= 1).
std::uint64_t digits_from_to(std::uint64_t first, std::uint64_t last);

// The size of the script `write` makes for `count` objects.
ScriptSize script_size(const ScriptWriter& write, int count, const NumberUses& uses);
