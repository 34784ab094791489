/*
 * Finds the word a mistyped one was probably meant to be, counting letters added, dropped, changed
 * or swapped with a neighbour, in either case. likely_slip asks edits_between for the distance to
 * each word that is not empty and keeps the nearest within that word's limit.
 */
#include "base/slips.h"

#include <algorithm>
#include <cctype>

std::size_t edits_between(std::string_view one, std::string_view other, std::size_t most)
{
    std::size_t longer = std::max(one.size(), other.size());
    // An added or dropped letter changes the length by one, so a greater difference is already too
    // many edits; `most + 1` says so without filling the table.
    if (longer - std::min(one.size(), other.size()) > most)
        return most + 1;
    auto same = [&](std::size_t at_one, std::size_t at_other) {
        return std::toupper(static_cast<unsigned char>(one[at_one])) ==
               std::toupper(static_cast<unsigned char>(other[at_other]));
    };
    // Three rows of the table of edits: two lines back, the last, this one.
    std::vector<std::size_t> before(other.size() + 1), last(other.size() + 1),
        row(other.size() + 1);
    for (std::size_t column = 0; column <= other.size(); ++column)
        last[column] = column;
    for (std::size_t line = 1; line <= one.size(); ++line) {
        row[0] = line;
        for (std::size_t column = 1; column <= other.size(); ++column) {
            row[column] = std::min({last[column] + 1, row[column - 1] + 1,
                                    last[column - 1] + (same(line - 1, column - 1) ? 0 : 1)});
            // Two letters the wrong way round are one slip.
            if (line > 1 && column > 1 && same(line - 1, column - 2) && same(line - 2, column - 1))
                row[column] = std::min(row[column], before[column - 2] + 1);
        }
        // The last row becomes `before` and the new one `last`; the oldest is left in `row` to be
        // overwritten.
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[other.size()];
}

std::optional<std::size_t> likely_slip(std::string_view typed,
                                       const std::vector<std::string_view>& words)
{
    std::optional<std::size_t> nearest;
    std::size_t fewest = 3;
    for (std::size_t index = 0; index < words.size(); ++index) {
        if (words[index].empty())
            continue;
        // One letter allows no edit, two allow one and longer words two, so that a word changed in
        // every letter never counts as a slip.
        std::size_t most = std::min<std::size_t>(2, words[index].size() - 1);
        std::size_t edits = edits_between(typed, words[index], most);
        // Of equally near words the first wins.
        if (edits <= most && edits < fewest) {
            nearest = index;
            fewest = edits;
        }
    }
    return nearest;
}
