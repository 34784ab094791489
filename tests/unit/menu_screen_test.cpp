#include "menu_fixture.h"

namespace {

TEST_F(MenuScreenTest, PlainOutputIsExactlyTheMenuText)
{
    console_set_control(false, false);
    for (int highlighted = 1; highlighted <= 6; ++highlighted)
        EXPECT_EQ(draw(highlighted), MENU_TEXT) << "item " << highlighted;
}

}  // namespace
