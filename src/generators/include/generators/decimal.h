// Decimal numbers as a generator file's answers take them: an optional
// sign, digits, and an optional point and digits. Kept and compared as
// text, exactly: no binary fraction ever rounds one.
#pragma once

#include <optional>
#include <string>

// The shortest form of `text` with at least one digit after the point
// ("1" -> "1.0", "007.25" -> "7.25", "-0" -> "0.0"), or nothing when it is
// no decimal or holds more than DECIMAL_DIGITS digits on a side.
std::optional<std::string> shortest_decimal(const std::string& text);

// How many digits the shortest form has after its point.
int decimal_places(const std::string& shortest);

// Whether one shortest form stands below another (-1), with it (0) or
// above it (1).
int compare_decimals(const std::string& one, const std::string& other);
