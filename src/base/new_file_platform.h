// What each platform gives the making of a new file (new_file_posix.cpp,
// new_file_windows.cpp); it calls nothing of new_file.cpp.
#pragma once

#include <optional>
#include <string>

#include "base/output_buffer.h"

// Makes each missing folder above `path`; why one cannot be, or nothing.
std::optional<std::string> make_folders_above(const std::string& path);

// Makes the file `path`, new and never through a link, into `file`; else
// the system's error in `error`, and whether something stands there.
bool create_new_file(const std::string& path, NativeFile& file, int& error, bool& existed);

// Writes `text` (with the platform's line ends) and puts it on disk; else
// the system's error in `error`.
bool write_and_flush(NativeFile file, const std::string& text, int& error);

void close_new_file(NativeFile file);
void remove_new_file(const std::string& path);
