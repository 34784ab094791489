#include "menu_fixture.h"

namespace {

TEST_F(MenuScreenTest, PlainOutputIsExactlyTheMenuText)
{
    console_set_display(SCREEN_NONE);
    for (int highlighted = 1; highlighted <= 6; ++highlighted)
        EXPECT_EQ(draw(highlighted), MENU_TEXT) << "item " << highlighted;
}

// On a terminal that takes no control sequences, a '>' in the blank column
// before "[+]" marks the highlighted entry, and only it; nothing else changes.
TEST_F(MenuScreenTest, MarkedOutputMarksOnlyTheHighlightedEntry)
{
    console_set_display(SCREEN_TEXT);
    for (int highlighted = 1; highlighted <= 6; ++highlighted) {
        std::string expected = MENU_TEXT;
        std::size_t line_start = 0;
        for (int line = 0; line < 6 + 2 * (highlighted - 1); ++line)
            line_start = expected.find('\n', line_start) + 1;
        ASSERT_EQ(expected.compare(line_start + 25, 4, " [+]"), 0);
        expected[line_start + 25] = '>';
        EXPECT_EQ(draw(highlighted), expected) << "item " << highlighted;
    }
}

}  // namespace
