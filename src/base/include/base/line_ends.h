// Line ends as a text stream reads them: a carriage return directly before
// a line feed is part of the line end.
#pragma once

#include <cstddef>
#include <string>

// Takes each carriage return directly before a line feed out of the
// `size` units at `data`; returns how many are left.
template <typename Unit> std::size_t join_line_ends(Unit* data, std::size_t size)
{
    std::size_t kept = 0;
    for (std::size_t at = 0; at < size; ++at)
        if (!(data[at] == Unit('\r') && at + 1 < size && data[at + 1] == Unit('\n')))
            data[kept++] = data[at];
    return kept;
}

// `text` with its line ends LF.
inline std::string joined_line_ends(std::string text)
{
    text.resize(join_line_ends(text.data(), text.size()));
    return text;
}

// A file's own text: line ends LF, and a byte-order mark at its start
// taken out (it is no text).
std::string normalised(std::string text);
