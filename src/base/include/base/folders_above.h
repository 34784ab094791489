// The folders above a path, outermost first: /a, /a/b for /a/b/c.
#pragma once

#include <optional>
#include <string>

// Calls `visit` with each folder above `path` (its parts before each '/'
// after the first character), from the outermost down, until one returns a
// problem; that problem, or none.
template <typename Visit>
std::optional<std::string> each_folder_above(const std::string& path, Visit visit)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (std::optional<std::string> problem = visit(path.substr(0, slash)))
            return problem;
    return std::nullopt;
}
