#include "toml_errors.h"

#include "base/visible_text.h"

#include <algorithm>
#include <array>

namespace {

// What the parser says (a part of its message), and what the program says
// instead. The first that fits is taken.
struct Wording {
    std::string_view parser_says;
    std::string_view words;  // cppcheck-suppress unusedStructMember
};

// clang-format off
constexpr std::array<Wording, 14> WORDINGS = {{
    {"cannot redefine existing", "this key is given twice"},
    {"expected '=', saw", "'=' is missing between the key and its value"},
    {"could not determine value type",
     "this value is none that a generator file takes: a text needs quotes (\"F5\"), a list "
     "brackets ([\"pistol\"])"},
    {"unknown escape sequence", "a backslash in a text in double quotes starts an escape: "
     "write '\\\\' for a backslash, or use single quotes"},
    {"expected a comment or whitespace", "more follows the value on its line: one key = value "
     "a line"},
    {"expected keys, tables, whitespace or comments",
     "a line starts with a key, a [table], a [[question]] or a '#' comment"},
    {"leading zeroes are prohibited", "a whole number does not start with 0"},
    {"parsing boolean", "a word without quotes is true or false: a text needs quotes"},
    {"parsing table header", "a [table] or [[question]] header is not closed with ']'"},
    {"parsing inline table", "a { ... } table is not closed on its line with '}'"},
    {"parsing array: encountered end-of-file", "a [ ... ] list is not closed with ']'"},
    {"encountered end-of-file", "the file ends inside a text: its closing quotes are missing"},
    {"control characters", "a text holds a control character: write it as an escape (\\t, "
     "\\u0001)"},
    {"parsing floating-point", "a number with a point is none a generator file takes: "
     "numbers are whole"},
}};
// clang-format on

// The byte at `line` and `column` (in characters), or the text's end.
std::size_t offset_of(std::string_view text, std::size_t line, std::size_t column)
{
    std::size_t at = 0;
    for (std::size_t current = 1; current < line && at < text.size(); ++current)
        at = std::min(text.size(), text.find('\n', at) + 1);
    for (std::size_t current = 1; current < column && at < text.size(); ++current) {
        ++at;
        while (at < text.size() && is_utf8_continuation(static_cast<unsigned char>(text[at])))
            ++at;
    }
    return at;
}

}  // namespace

std::string toml_error_words(std::string_view description, std::string_view text, std::size_t line,
                             std::size_t column)
{
    // A text left open reads to its line's end, where the parser stops.
    std::size_t at = offset_of(text, line, column);
    bool at_line_end = at < text.size() && (text[at] == '\n' || text[at] == '\r');
    if (at_line_end && description.find("control characters") != std::string_view::npos)
        return "a text is not closed on its line: its closing quote is missing";
    auto found = std::find_if(WORDINGS.begin(), WORDINGS.end(), [&](const Wording& wording) {
        return description.find(wording.parser_says) != std::string_view::npos;
    });
    if (found == WORDINGS.end())  // not worded yet: the parser's words, as they are
        return "this is not TOML (" + std::string(description) + ")";
    return std::string(found->words);
}
