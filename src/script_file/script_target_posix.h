// Which file a script path names on POSIX systems: symbolic links are
// followed as the kernel would follow them, so that the file a link points to
// is replaced and the link stays.
#pragma once

#include <sys/stat.h>

#include <string>

#include "script_file/script_file.h"

std::string directory_of(const std::string& path);
std::string base_of(const std::string& path);

FileError failure(int error);

// Follows `path` to the file it names, as `target`; sets `exists` and
// `found` when that file exists. A directory, a device or a pipe, and a
// file the user could not open for writing, are refused. Without
// `follow_links` a link at `path` is followed nowhere: it is the target,
// to be replaced as though no file were there.
FileError resolve_target(const char* path, std::string& target, struct stat& found, bool& exists,
                         bool follow_links = true);
