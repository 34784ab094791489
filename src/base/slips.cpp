#include "base/slips.h"

#include <algorithm>
#include <cctype>

std::size_t edits_between(std::string_view one, std::string_view other, std::size_t most)
{
    std::size_t longer = std::max(one.size(), other.size());
    if (longer - std::min(one.size(), other.size()) > most)
        return most + 1;
    std::vector<std::size_t> row(other.size() + 1);
    for (std::size_t column = 0; column <= other.size(); ++column)
        row[column] = column;
    for (std::size_t line = 1; line <= one.size(); ++line) {
        std::size_t diagonal = row[0];
        row[0] = line;
        for (std::size_t column = 1; column <= other.size(); ++column) {
            std::size_t above = row[column];
            bool same = std::toupper(static_cast<unsigned char>(one[line - 1])) ==
                        std::toupper(static_cast<unsigned char>(other[column - 1]));
            row[column] = std::min({above + 1, row[column - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[other.size()];
}

std::optional<std::size_t> likely_slip(std::string_view typed,
                                       const std::vector<std::string_view>& words)
{
    std::optional<std::size_t> nearest;
    std::size_t fewest = 3;
    for (std::size_t index = 0; index < words.size(); ++index) {
        if (words[index].empty())
            continue;
        std::size_t most = std::min<std::size_t>(2, words[index].size() - 1);
        std::size_t edits = edits_between(typed, words[index], most);
        if (edits <= most && edits < fewest) {
            nearest = index;
            fewest = edits;
        }
    }
    return nearest;
}
