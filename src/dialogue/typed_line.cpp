#include "typed_line.h"

#include <algorithm>

#include "base/visible_text.h"
#include "console/console.h"

namespace {

// What goes on a line that is cut at the window's edge.
constexpr const char* GOES_ON = "\u2026";

// The bytes of the first `count` characters of `text`.
std::size_t bytes_of_characters(const std::string& text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen)
        at +=
            std::min(utf8_sequence_length(static_cast<unsigned char>(text[at])), text.size() - at);
    return at;
}

}  // namespace

std::string cut_to(const std::string& text, std::size_t width)
{
    if (width == 0 || utf8_characters(text) <= width)
        return text;
    return text.substr(0, bytes_of_characters(text, width - 1)) + GOES_ON;
}

std::string tail_to(const std::string& text, std::size_t width)
{
    std::size_t count = utf8_characters(text);
    if (width == 0 || count <= width)
        return text;
    return GOES_ON + text.substr(bytes_of_characters(text, count - (width - 1)));
}

void erase_typed(std::string& typed)
{
    while (!typed.empty() && is_utf8_continuation(static_cast<unsigned char>(typed.back())))
        typed.pop_back();
    if (!typed.empty())
        typed.pop_back();
}

std::size_t line_width()
{
    int columns = console_columns();
    return columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
}
