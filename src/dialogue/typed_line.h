// What is typed at a terminal read key by key (a list's answer, a key
// question's), and lines cut to the window's width.
#pragma once

#include <cstddef>
#include <string>

// The text cut to `width` characters (0: no bound), its end marked as going on.
std::string cut_to(const std::string& text, std::size_t width);

// The text's last characters that fit `width` (0: no bound), its start
// marked as going on.
std::string tail_to(const std::string& text, std::size_t width);

// Takes the last character off what is typed (all of its UTF-8 bytes).
void erase_typed(std::string& typed);

// The columns a line drawn at the terminal may take: one short of the
// window's width, where the last column would wrap on some; 0 when the
// width is not known.
std::size_t line_width();
