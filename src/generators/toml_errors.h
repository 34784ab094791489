// A generator file that is no TOML, said in the program's words rather than
// the parser's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What is wrong, for a user who writes generator files: `description` is
// the parser's, and it stopped in `text` at `line` and `column` (counted in
// characters from 1).
std::string toml_error_words(std::string_view description, std::string_view text, std::size_t line,
                             std::size_t column);
