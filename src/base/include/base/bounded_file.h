// A file read whole from outside the program (a generator file, the kept
// answers): a regular file within its bounds, opened so that nothing else
// can hold the program up.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// What a file read whole may be: at most `limit` bytes, and what is said of
// a larger one or of a folder ("is a folder, not a generator file").
struct FileBounds {
    std::size_t limit;
    const char* too_large;
    const char* what;
    bool follow_links = true;  // a link at the file's name is followed (POSIX)
};

// Reads the file at `path` (UTF-8) into `text` if it is a regular file
// within `bounds`, opened so that nothing else (a FIFO, a device) can hold
// the program up; otherwise says why it is not read, and sets `*missing`
// (when given) if there is no such file. The platform's.
std::optional<std::string> read_bounded_file(const std::string& path, std::string& text,
                                             const FileBounds& bounds, bool* missing = nullptr);
