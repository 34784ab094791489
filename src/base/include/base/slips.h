// Telling a slip of the keyboard from a word meant: "did you mean ...?"
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The edits (a letter put in, taken out or changed, or two side by side
// swapped; ASCII case aside) between two words, or more than `most` when
// there are more.
std::size_t edits_between(std::string_view one, std::string_view other, std::size_t most);

// Which of `words` `typed` is most likely a slip for: the first of the
// fewest edits away, at most two and never all of the word's own letters.
// None when no word is that near.
std::optional<std::size_t> likely_slip(std::string_view typed,
                                       const std::vector<std::string_view>& words);
