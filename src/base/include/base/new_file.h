// A file made new, never in place of another: a user's starter file.
#pragma once

#include <optional>
#include <string>

// Makes the folders of `path` that are missing, then the file `path` holding
// `text` (with the platform's line ends), never in place of anything that
// stands there and never through a link. Why not, or nothing; `existed`
// says that something stands at `path` already.
std::optional<std::string> write_new_file(const std::string& path, const std::string& text,
                                          bool& existed);

// `folder` and `name` joined with the platform's separator.
std::string path_in(const std::string& folder, const std::string& name);
