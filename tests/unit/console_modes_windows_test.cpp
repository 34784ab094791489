// What the program makes of the console: the input modes for lines and for
// keys (Wine reports no window event either way), the bytes a key read
// stands for as the console reports it (not as a terminal sends it), the
// window's rows, plain text's colours.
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

TEST(ConsoleKeys, EachKeyAsATerminalSendsIt)
{
    // (the virtual key, the character it types, the bytes)
    const struct {
        WORD key;
        wchar_t typed;
        const char* bytes;
    } cases[] = {
        {VK_HOME, 0, "\x1b[H"},
        {VK_END, 0, "\x1b[F"},
        {VK_UP, 0, "\x1b[A"},
        {VK_DOWN, 0, "\x1b[B"},
        {VK_PRIOR, 0, "\x1b[5~"},
        {VK_NEXT, 0, "\x1b[6~"},
        {VK_BACK, 8, "\x7f"},
        {VK_ESCAPE, 0x1b, "\x1b[27~"},
        {VK_RETURN, L'\r', "\r"},
        {'A', L'a', "a"},
        {'Z', 0x1a, "\x1a"},
        {'D', 0x04, "\x04"},
        {'E', 0x00e9, "\xc3\xa9"},
        {VK_TAB, L'\t', "\x01"},
        {VK_OEM_7, 0, "\x01"},
        // By their virtual-key codes: the keys that type no text, and the
        // keypad's, which would type a digit.
        {VK_F7, 0, "\x1b[118;0;0;1;0;1_"},
        {VK_INSERT, 0, "\x1b[45;0;0;1;0;1_"},
        {VK_NUMPAD0, L'0', "\x1b[96;0;0;1;0;1_"},
        {VK_NUMPAD5, L'5', "\x1b[101;0;0;1;0;1_"},
        {VK_DIVIDE, L'/', "\x1b[111;0;0;1;0;1_"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(console_key_bytes(one.key, one.typed), one.bytes) << one.key;
}

TEST(ConsoleKeys, AModifierAloneIsNoKey)
{
    for (WORD key :
         {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL})
        EXPECT_TRUE(is_modifier_key(key)) << key;
    for (int key : {VK_HOME, VK_RETURN, VK_SPACE, static_cast<int>('A'), VK_F1})
        EXPECT_FALSE(is_modifier_key(static_cast<WORD>(key))) << key;
}

TEST(ConsoleScreen, RowsAndPlainTextsColours)
{
    EXPECT_EQ(window_rows(SMALL_RECT{0, 0, 79, 21}), 22);
    EXPECT_EQ(window_rows(SMALL_RECT{0, 100, 79, 123}), 24);  // scrolled down the buffer
    EXPECT_EQ(window_columns(SMALL_RECT{0, 0, 79, 21}), 80);
    EXPECT_EQ(window_columns(SMALL_RECT{20, 0, 59, 21}), 40);  // scrolled across the buffer
    EXPECT_EQ(text_attribute(true, 0x1f), 7);                  // the menu's own grey on black
    EXPECT_EQ(text_attribute(false, 0x1f), 0x1f);              // white on blue, the user's
}

}  // namespace
