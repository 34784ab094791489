// Text the program did not write itself (file names, keys, answers, what a
// generator file says) must never act on a terminal. These are the
// characters that could, and the way they are shown instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Where the first character starts that a terminal may act on or that is
// not UTF-8 (a byte that starts no character, or a sequence cut short): C0
// controls, DEL, C1 controls (U+0080 to U+009F), the line and paragraph
// separators (U+2028, U+2029) and the bidirectional embeddings, overrides
// and isolates (U+202A to U+202E, U+2066 to U+2069); the text's size when
// none does. Line feeds and tabs count only unless `lines_allowed`.
std::size_t first_unsafe_offset(std::string_view text, bool lines_allowed = false);

// The text holds such a character.
bool has_unsafe_text(std::string_view text, bool lines_allowed = false);

// What is wrong with `text` for a terminal, said after its name ("holds a
// control character", "is not UTF-8"), or nothing.
std::optional<std::string> unsafe_text_problem(std::string_view text, bool lines_allowed = false);

// The length of the well-formed UTF-8 character at `at`, its code point in
// `code`; 0 when none starts there.
std::size_t utf8_character_at(std::string_view text, std::size_t at, unsigned& code);

// The bytes of the UTF-8 character that `lead` begins, by its lead byte
// alone: 2 to 4, or 1 for a byte that begins none (ASCII, a continuation
// byte, F8 to FF). The one rule wherever a character must be kept whole.
std::size_t utf8_sequence_length(unsigned char lead);

// Whether `byte` goes on a UTF-8 character rather than begins one (or is
// one): 80 to BF.
inline bool is_utf8_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The characters (not bytes) of a UTF-8 text: its bytes that begin one.
std::size_t utf8_characters(std::string_view text);

// A UTF-8 character (or a sequence that may still become one) begins in the
// last bytes of `text` and is cut there: how many bytes it has so far.
std::size_t cut_character_length(std::string_view text);

// The text with each such character made visible: C0 controls and DEL as
// cat -v shows them (^[ for ESC, ^? for DEL), the other characters as
// <U+0085>, and bytes that are not UTF-8 as <9B>. Line feeds and tabs are
// kept when `lines_allowed`.
std::string visible_text(std::string_view text, bool lines_allowed = false);
