#include "base/visible_text.h"

#include <algorithm>
#include <string>

namespace {

// A plain char may be negative from 0x80 up, which would spoil the comparisons.
unsigned byte_at(std::string_view text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]);
}

bool continues(std::string_view text, std::size_t at, unsigned low = 0x80, unsigned high = 0xBF)
{
    return at < text.size() && byte_at(text, at) >= low && byte_at(text, at) <= high;
}

// The length of the well-formed UTF-8 character at `at`, or 0 when there is
// none; the code point goes to `code`.
std::size_t character_at(std::string_view text, std::size_t at, unsigned& code)
{
    // `at` must lie inside the text: only the bytes after the lead are checked against its end.
    unsigned lead = byte_at(text, at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::size_t length = 0;
    // C0 and C1 could only begin overlong forms of ASCII, so they are no leads.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        // The second byte has a narrower range here: after E0 it keeps out overlong forms, after
        // ED the surrogates D800 to DFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        // After F0 this keeps out overlong forms, after F4 code points above 10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t next = 1; next < length; ++next) {
        if (!continues(text, at + next, next == 1 ? low : 0x80, next == 1 ? high : 0xBF))
            return 0;
        // Each further byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        code = (code << 6) | (byte_at(text, at + next) & 0x3F);
    }
    return length;
}

// `number` in upper-case hexadecimal, in at least `digits` digits.
std::string hex(unsigned number, std::size_t digits)
{
    // Digits are taken from the low end and put in front, with zeros to fill up: 0x9B in 4 digits
    // is 009B.
    std::string text;
    for (; number != 0 || text.size() < digits; number >>= 4)
        text.insert(text.begin(), "0123456789ABCDEF"[number & 0xF]);
    return text;
}

bool acts_on_terminal(unsigned code, bool lines_allowed)
{
    if (lines_allowed && (code == '\n' || code == '\t'))
        return false;
    // The line and paragraph separators, and every mark that reorders the
    // text around it: the embeddings, overrides and isolates, and the
    // single marks (left-to-right, right-to-left, Arabic letter).
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0x200E || code == 0x200F || code == 0x061C;
}

// How many bytes at `at` make one character a terminal may act on, or one
// that is not UTF-8; 0 for any other character.
std::size_t unsafe_length(std::string_view text, std::size_t at, bool lines_allowed)
{
    unsigned code = 0;
    std::size_t length = character_at(text, at, code);
    if (length == 0)
        return 1;  // not UTF-8: one byte at a time
    return acts_on_terminal(code, lines_allowed) ? length : 0;
}

}  // namespace

std::size_t first_unsafe_offset(std::string_view text, bool lines_allowed)
{
    for (std::size_t at = 0; at < text.size();) {
        if (byte_at(text, at) >= 0x20 && byte_at(text, at) < 0x7F) {
            ++at;
            continue;
        }
        unsigned code = 0;
        std::size_t length = character_at(text, at, code);
        if (length == 0 || acts_on_terminal(code, lines_allowed))
            return at;
        at += length;
    }
    return text.size();
}

bool has_unsafe_text(std::string_view text, bool lines_allowed)
{
    return first_unsafe_offset(text, lines_allowed) != text.size();
}

std::optional<std::string> unsafe_text_problem(std::string_view text, bool lines_allowed)
{
    if (!has_unsafe_text(text, lines_allowed))
        return std::nullopt;
    for (std::size_t at = 0; at < text.size();) {
        unsigned code = 0;
        std::size_t length = character_at(text, at, code);
        if (length == 0)
            return "is not UTF-8";
        at += length;
    }
    return "holds a control character";
}

std::size_t utf8_character_at(std::string_view text, std::size_t at, unsigned& code)
{
    return character_at(text, at, code);
}

std::size_t utf8_sequence_length(unsigned char lead)
{
    // A continuation byte, or one from F8 up, begins no sequence and counts as a single byte.
    if (lead < 0xC0 || lead >= 0xF8)
        return 1;
    return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

std::size_t utf8_characters(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return !is_utf8_continuation(static_cast<unsigned char>(byte));
    }));
}

std::size_t cut_character_length(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        std::size_t at = text.size() - back;
        unsigned lead = byte_at(text, at);
        if (is_utf8_continuation(static_cast<unsigned char>(lead)))
            continue;
        std::size_t needed = utf8_sequence_length(static_cast<unsigned char>(lead));
        return needed > back ? back : 0;
    }
    return 0;
}

std::string visible_text(std::string_view text, bool lines_allowed)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = unsafe_length(text, at, lines_allowed);
        if (length == 0) {
            unsigned code = 0;
            length = character_at(text, at, code);
            shown.append(text.substr(at, length));
            at += length;
            continue;
        }
        unsigned code = 0;
        // A byte FF that is not UTF-8 shows as <FF>, escape as ^[ since 27 + 64 is '[', and U+202E
        // as <U+202E>.
        if (character_at(text, at, code) == 0)
            shown += "<" + hex(byte_at(text, at), 2) + ">";
        else if (code < 0x20)
            shown.append(1, '^').append(1, static_cast<char>(code + 64));
        else if (code == 0x7F)
            shown += "^?";
        else
            shown += "<U+" + hex(code, 4) + ">";
        at += length;
    }
    return shown;
}
