// The console's input modes for lines and for keys: Wine reports no window
// event either way, so only this seam tells them apart.
#include <gtest/gtest.h>

#include "console_modes_windows.h"

namespace {

TEST(ConsoleModes, LinesEchoAndKeysSeeTheWindow)
{
    const DWORD saved = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                        ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE |
                        ENABLE_EXTENDED_FLAGS;
    DWORD keys = console_input_mode(saved, false);
    EXPECT_EQ(keys & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT), 0u);
    EXPECT_NE(keys & ENABLE_WINDOW_INPUT, 0u);  // a resize draws the menu again
    EXPECT_NE(keys & ENABLE_PROCESSED_INPUT, 0u);
    DWORD lines = console_input_mode(saved, true);
    EXPECT_EQ(lines & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT),
              static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    EXPECT_EQ(lines & (ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT), 0u);
    EXPECT_NE(lines & ENABLE_PROCESSED_INPUT, 0u);
    // The console's own other modes stay as they were.
    for (DWORD mode : {keys, lines})
        EXPECT_EQ(mode & (ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS),
                  static_cast<DWORD>(ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE |
                                     ENABLE_EXTENDED_FLAGS));
    // Ctrl+C is a signal even where the console had it off.
    EXPECT_NE(console_input_mode(0, false) & ENABLE_PROCESSED_INPUT, 0u);
}

}  // namespace
