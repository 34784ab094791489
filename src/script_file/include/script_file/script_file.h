// The script file: written so that it is never lost, and read back for the
// echo from the very file this run wrote. It writes the bytes it is given
// and knows nothing of what they are. One source file per platform.
#pragma once

#include <string>
#include <vector>

#include "script_file/file_content.h"

// Writes the content to a new file beside `path` (with the platform's text
// line ends) and puts it in place of `path` only when it is complete (and,
// when durable, on disk); content of `size` that cannot fit is refused
// before anything is written. A backup asked for is made just before, so
// that the earlier file is at every moment at `path` or at its backup's
// name, whole. Then hands the new file's content to `read_back`. On failure
// the earlier file is left untouched.
FileError write_script_file(const char* path, const ContentWriter& write, const ContentSize& size,
                            const BlockSink& read_back, const WriteOptions& options = {});
// The same, the size worked out by `size_of` only as far as the target's
// room: a content too large for it is refused without sizing it all.
FileError write_script_file(const char* path, const ContentWriter& write,
                            const ContentSizer& size_of, const BlockSink& read_back,
                            const WriteOptions& options = {});

// What a failed write says: "cannot write PATH: why", or, when it was the
// backup that could not be made, "cannot keep the earlier script as
// BACKUP: why".
std::string failure_text(const std::string& path, const FileError& error);

// The path of the backup of `target` (whose last part is `name`) that
// `backup` asks for, given the names in the target's folder that begin with
// `name` and ".~" (FILE.~1~, FILE.~2~, ...). A backup's number is a decimal
// of any length: the next is one past the largest.
std::string backup_name(const std::string& target, const std::string& name, const Backup& backup,
                        const std::vector<std::string>& numbered_names);

// The descriptor of the program's own that `path` names (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, or a link to one), or -1: such a path is the
// descriptor, to be written as it is, never a file to replace.
int own_descriptor(const std::string& path);

// The last part of `path` has the form the program's temporary files take
// beside their target (.NAME.N.tmp, N from 0 to 15, on POSIX systems;
// NAME.PID.N.tmp, N from 0 to 99, on Windows): a script of that name could
// be removed as a killed run's leftover, and is refused.
bool is_temporary_name(const std::string& path);

// That form, as the refusal names it.
const char* temporary_name_form();
