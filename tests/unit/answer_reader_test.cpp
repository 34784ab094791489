/*
 * Runs the three stream readers over tables of inputs. Each row feeds a string stream, calls the
 * reader and compares its result with the row, then takes the unread remainder through rest_of.
 * The remainder counts as much as the result, since the next read on the same stream starts there.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "generators/answer_reader.h"

namespace {

std::string rest_of(std::istream& in)
{
    // This wipes the fail and eof bits, so a test that checks in.fail() has to do so before it
    // calls rest_of.
    in.clear();
    // These iterators take raw bytes from the buffer, so blanks and line ends show up in the
    // remainder; reading with >> would skip them.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct IntCase {
    std::string input;
    bool accepted;
    int value;
    std::string left;  // what the next read sees
};

// A number out of range is consumed to its last digit: "2147483648 next" leaves " next". A word
// that never starts a number stays whole ("abc"), but a sign is used up even when no digit
// follows, so "--5" leaves "-5". "010" is ten, not octal eight.
const std::vector<IntCase> INT_CASES = {
    {"66\n", true, 66, "\n"},
    {"  \n\n\t\r\v\f-17 x", true, -17, " x"},
    {"+5", true, 5, ""},
    {"010", true, 10, ""},
    {"0x41", true, 0, "x41"},  // accepted by the reader; the zero test rejects it
    {"12abc", true, 12, "abc"},
    {"2147483647", true, 2147483647, ""},
    {"-2147483648", true, -2147483647 - 1, ""},
    {"2147483648 next", false, 0, " next"},
    {"-2147483649", false, 0, ""},
    {"99999999999999999999999999", false, 0, ""},
    {"abc", false, 0, "abc"},
    {"-", false, 0, ""},
    {"+ 5", false, 0, " 5"},
    {"--5", false, 0, "-5"},
    {"", false, 0, ""},
    {"   \n\n", false, 0, ""},
};

TEST(ReadIntAnswer, Table)
{
    for (const IntCase& c : INT_CASES) {
        std::istringstream in(c.input);
        // No row expects 12345, so a reader that left the value untouched on refusal would be
        // caught; refused rows expect 0.
        int value = 12345;
        bool accepted = read_int_answer(in, value);
        EXPECT_EQ(accepted, c.accepted) << '"' << c.input << '"';
        EXPECT_EQ(value, c.value) << '"' << c.input << '"';
        EXPECT_EQ(in.fail(), !c.accepted) << '"' << c.input << '"';
        EXPECT_EQ(rest_of(in), c.left) << '"' << c.input << '"';
    }
}

TEST(ReadIntAnswer, EndOfInputSetsEof)
{
    std::istringstream in("  ");
    int value = 1;
    EXPECT_FALSE(read_int_answer(in, value));
    EXPECT_TRUE(in.eof());
}

struct NameCase {
    std::string input;
    std::string name;
    std::string left;
};

// An overlong word is consumed whole although only its start is kept. In the row of ten two-byte
// characters, seven make 14 bytes and an eighth would make 16, so seven stay and only " 1" is
// left.
const std::vector<NameCase> NAME_CASES = {
    {"ABCD\n", "ABCD", "\n"},
    {"\n\n  bmyst 3", "bmyst", " 3"},
    {"abc", "abc", ""},
    {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", ""},
    {"ABCDEFGHIJKLMNOPQRST 2", "ABCDEFGHIJKLMNO", " 2"},
    {"a#b.c@\x01\xff", "a#b.c@\x01\xff", ""},
    {"", "", ""},
    {" \t\n", "", ""},
    // At most 15 bytes, never a part of a UTF-8 character.
    {"\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84 1",
     "\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84", " 1"},
    {"ABCDEFGHIJKLM\xc3\x84", "ABCDEFGHIJKLM\xc3\x84", ""},
    {"ABCDEFGHIJKLMN\xc3\x84", "ABCDEFGHIJKLMN", ""},
    {"ABCDEFGHIJKLMN\xe2\x82\xac x", "ABCDEFGHIJKLMN", " x"},
    {"ABCDEFGHIJKLM\xe2\x82\xac", "ABCDEFGHIJKLM", ""},
    {"ABCDEFGHIJKLM\xe0\xa0\x80", "ABCDEFGHIJKLM", ""},  // E0 leads three bytes too
    {"ABCDEFGHIJKL\xe0\xa0\x80", "ABCDEFGHIJKL\xe0\xa0\x80", ""},
    {"ABCDEFGHIJKL\xf0\x9f\x98\x80", "ABCDEFGHIJKL", ""},
    {"ABCDEFGHIJK\xf0\x9f\x98\x80", "ABCDEFGHIJK\xf0\x9f\x98\x80", ""},
    {"ABCDEFGHIJKLMNO\x80\x80", "ABCDEFGHIJKLMNO", ""},
    // Bytes that are not UTF-8: a whole character, then stray continuations.
    {"ABCDEFGHIJKL\xd5\xbb\xbb\xbb\xbb", "ABCDEFGHIJKL\xd5\xbb\xbb", ""},
    {"ABCDEFGHIJKLMN\xff\x80", "ABCDEFGHIJKLMN\xff", ""},
};

TEST(ReadNameAnswer, Table)
{
    for (const NameCase& c : NAME_CASES) {
        std::istringstream in(c.input);
        // Blank input must empty the name, not leave this earlier one standing.
        std::string name = "previous";
        read_name_answer(in, name);
        EXPECT_EQ(name, c.name) << '"' << c.input << '"';
        EXPECT_EQ(rest_of(in), c.left) << '"' << c.input << '"';
    }
}

}  // namespace

namespace {

// With at_line_start false, the end of the line already answered is still unread and must not
// count as the empty line: "\n66\n" takes no default, "\n\n" does.
struct DefaultCase {
    std::string input;
    bool at_line_start;
    bool takes;
    std::string left;
};

TEST(TakesDefault, AnEmptyLineTakesItAndTheEndOfInputDoesNot)
{
    const DefaultCase cases[] = {
        {"\n66\n", true, true, "66\n"},
        {" \t\n", true, true, ""},
        {"\n\n", false, true, ""},  // the end of the line answered, then an empty one
        {"\n66\n", false, false, "66\n"},
        {"  F6\n", true, false, "F6\n"},
        {"", true, false, ""},
        {"   ", true, false, ""},  // blanks, but no line end: the input ended
        {"\n", false, false, ""},
    };
    for (const DefaultCase& one : cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << one.input << "\" at line start " << one.at_line_start);
        std::istringstream in(one.input);
        bool at_line_start = one.at_line_start;
        EXPECT_EQ(takes_default(in, at_line_start), one.takes);
        // A refusal with text left, as for "  F6\n", keeps the stream good because an answer is
        // waiting to be read.
        EXPECT_EQ(in.fail(), !one.takes && one.left.empty());  // ended, not answered
        EXPECT_EQ(rest_of(in), one.left);
    }
}

}  // namespace
