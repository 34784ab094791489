// The script file: written so that it is never lost, and read back for the
// echo from the very file this run wrote. One source file per platform.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "script_out.h"
#include "script_size.h"

// Why the script file could not be written: the system's code and its
// message. A code of 0 is no failure.
struct FileError {
    int code = 0;
    std::string message;
    explicit operator bool() const { return code != 0; }
};

// Receives the written file back, block by block.
using BlockSink = std::function<void(const char* data, std::size_t size)>;

// Writes the rows to a new file beside `path` (with the platform's text line
// ends) and puts it in place of `path` only when it is complete and on disk;
// a script of `size` that cannot fit is refused before anything is written.
// Then hands the new file's content to `read_back`. On failure the earlier
// file is left untouched.
FileError write_script_file(const char* path, const std::function<void(ScriptOut&)>& write_rows,
                            const ScriptSize& size, const BlockSink& read_back);

// The descriptor of the program's own that `path` names (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, or a link to one), or -1: such a path is the
// descriptor, to be written as it is, never a file to replace.
int own_descriptor(const std::string& path);

// The block the new file is read back in, shared by both platforms' writers.
constexpr std::size_t READ_BACK_BLOCK = 1 << 16;
char* read_back_block();
