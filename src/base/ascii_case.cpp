/*
 * Shifts A to Z by a fixed offset, whatever the locale; other bytes stay unchanged.
 */
#include "base/ascii_case.h"

#include <algorithm>

std::string lower_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}
