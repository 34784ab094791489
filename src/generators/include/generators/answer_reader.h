// Reading the answers to the questions from a stream: numbers and names.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

constexpr std::size_t NAME_LIMIT = 15;  // bytes

// Reads an optionally signed decimal int after any whitespace. On failure (no
// number, outside the int range, end of input) leaves `value` 0, sets the
// stream's failure state and returns false. What follows the digits stays
// unread. The sign and digits read are added to `taken`, where one is given.
bool read_int_answer(std::istream& in, int& value, std::string* taken = nullptr);

// For a question with a default: whether the answer is that default. It is
// when the input is at the start of a line (`at_line_start`) that holds
// nothing but blanks up to its line end, which is taken; the end of input
// is no answer, and sets the stream's failure state. What is left of the
// current line answers when it holds anything but blanks (nothing is then
// taken but the blanks); otherwise the next line does. Sets `at_line_start`
// to where the input then stands.
bool takes_default(std::istream& in, bool& at_line_start);

// Reads the rest of the line after any blanks, its end taken, keeping at
// most `limit` bytes of it (a character that does not fit whole is
// dropped whole) and none of the blanks at its end. Empty at end of input.
// Whether the line fitted whole: false when more than blanks stood past
// the bytes kept.
bool read_line_answer(std::istream& in, std::string& text, std::size_t limit);

// Reads one word after any whitespace, keeping at most `limit` bytes of it
// and dropping the rest of the word; a UTF-8 character that does not fit
// whole is dropped whole. Empty at end of input. Whether the word fitted
// whole.
bool read_name_answer(std::istream& in, std::string& name, std::size_t limit = NAME_LIMIT);
