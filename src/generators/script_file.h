// The script file: written so that it is never lost, and read back for the
// echo from the very file this run wrote. One source file per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "generators/script_out.h"

// A script's size with line feeds for line ends, and its number of lines.
struct ScriptSize {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
};

// Receives the written file back, block by block.
using BlockSink = std::function<void(const char* data, std::size_t size)>;

// Writes the rows to a new file beside `path` (with the platform's text line
// ends) and puts it in place of `path` only when it is complete and on disk;
// a script of `size` that cannot fit is refused before anything is written.
// Then hands the new file's content to `read_back`. Returns an empty text, or
// the reason of the failure, when the earlier file is left untouched.
std::string write_script_file(const char* path, const std::function<void(ScriptOut&)>& write_rows,
                              const ScriptSize& size, const BlockSink& read_back);
