#include "base/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shown {
    // Becomes part of the test's name, so gtest needs it unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string text;
    std::string visible;  // as a terminal is shown it
    bool unsafe;
};

// A case reads by its name in the test's line, not as its bytes.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.name;
}

class VisibleTextTest : public testing::TestWithParam<Shown> {};

TEST_P(VisibleTextTest, ShowsWhatATerminalWouldActOn)
{
    const Shown& shown = GetParam();
    EXPECT_EQ(visible_text(shown.text), shown.visible);
    EXPECT_EQ(has_unsafe_text(shown.text), shown.unsafe);
    EXPECT_EQ(unsafe_text_problem(shown.text).has_value(), shown.unsafe);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VisibleTextTest,
    testing::Values(
        Shown{"plain", "ABCD 66", "ABCD 66", false},
        Shown{"letters_beyond_ascii", "\u03a9\u00e9\u4e2d\U0001F600",
              "\u03a9\u00e9\u4e2d\U0001F600", false},
        Shown{"escape_and_bell", "a\x1b]0;x\x07", "a^[]0;x^G", true},
        Shown{"delete", "a\x7f", "a^?", true},
        Shown{"line_feed_and_tab", "a\nb\tc", "a^Jb^Ic", true},
        Shown{"next_line", "A\u0085B", "A<U+0085>B", true},
        Shown{"c1_csi", "\u009b31m", "<U+009B>31m", true},
        Shown{"raw_csi_byte",
              "A\x9b"
              "B",
              "A<9B>B", true},
        Shown{"line_separator", "a\u2028b\u2029", "a<U+2028>b<U+2029>", true},
        Shown{"bidi_override", "a\u202eb\u2066c\u2069", "a<U+202E>b<U+2066>c<U+2069>", true},
        Shown{"just_outside_the_bidi_ranges", "\u2029\u202f\u2065\u206a",
              "<U+2029>\u202f\u2065\u206a", true},
        Shown{"bidi_marks", "a\u200eb\u200fc\u061cd", "a<U+200E>b<U+200F>c<U+061C>d", true},
        Shown{"beside_the_bidi_marks", "\u200d\u2010\u061b\u061d", "\u200d\u2010\u061b\u061d",
              false},
        Shown{"overlong_slash", "\xc0\xaf", "<C0><AF>", true},
        Shown{"surrogate", "\xed\xa0\x80", "<ED><A0><80>", true},
        Shown{"cut_character", "ab\xe2\x80", "ab<E2><80>", true},
        Shown{"beyond_unicode", "\xf4\x90\x80\x80", "<F4><90><80><80>", true},
        Shown{"lead_bytes_f8_to_ff", "\xf8\xff", "<F8><FF>", true}),
    [](const testing::TestParamInfo<Shown>& info) { return info.param.name; });

TEST(VisibleTextTest, KeepsLinesWhereTheyAreAllowed)
{
    EXPECT_FALSE(has_unsafe_text("a\nb\tc", true));
    EXPECT_EQ(visible_text("a\nb\x1b", true), "a\nb^[");
    EXPECT_EQ(unsafe_text_problem("a\xff"), "is not UTF-8");
    EXPECT_EQ(unsafe_text_problem("a\u0085"), "holds a control character");
}

// The lead byte tells how long a character is: e2 promises three bytes, so e2 80 leaves 2 pending.
// The complete c2 85 leaves 0, and so does ff, which can't begin a character.
TEST(VisibleTextTest, FindsACharacterCutAtTheEnd)
{
    // (text, bytes of a character begun but not ended)
    const std::pair<std::string, std::size_t> cases[] = {{"ab", 0},
                                                         {"a\xc2", 1},
                                                         {"a\xe2\x80", 2},
                                                         {"a\xf0\x9f\x98", 3},
                                                         {"a\xf0\x9f\x98\x80", 0},
                                                         {"a\xc2\x85", 0},
                                                         {"a\xff", 0},
                                                         {"", 0}};
    for (const auto& [text, cut] : cases)
        EXPECT_EQ(cut_character_length(text), cut) << testing::PrintToString(text);
}

}  // namespace
