// The key table against the virtual-key codes of the system's own header.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

#include "generators/key_codes.h"

namespace {

// Builds the expected codes by key name from the system's own constants, so that the table is not
// checked against numbers copied by hand. The names must match those in KEY_CODES letter for
// letter, spaces included.
std::map<std::string, int> system_codes()
{
    std::map<std::string, int> codes = {
        {"Backspace", VK_BACK},
        {"Tab", VK_TAB},
        {"Enter", VK_RETURN},
        {"Shift", VK_SHIFT},
        {"Ctrl", VK_CONTROL},
        {"Alt", VK_MENU},
        {"Pause", VK_PAUSE},
        {"Caps Lock", VK_CAPITAL},
        {"Esc", VK_ESCAPE},
        {"Space", VK_SPACE},
        {"Page Up", VK_PRIOR},
        {"Page Down", VK_NEXT},
        {"End", VK_END},
        {"Home", VK_HOME},
        {"Left", VK_LEFT},
        {"Up", VK_UP},
        {"Right", VK_RIGHT},
        {"Down", VK_DOWN},
        {"Print Screen", VK_SNAPSHOT},
        {"Insert", VK_INSERT},
        {"Delete", VK_DELETE},
        {"Left Windows", VK_LWIN},
        {"Right Windows", VK_RWIN},
        {"Menu", VK_APPS},
        {"Num *", VK_MULTIPLY},
        {"Num +", VK_ADD},
        {"Num -", VK_SUBTRACT},
        {"Num .", VK_DECIMAL},
        {"Num /", VK_DIVIDE},
        {"Num Lock", VK_NUMLOCK},
        {"Scroll Lock", VK_SCROLL},
        {"Left Shift", VK_LSHIFT},
        {"Right Shift", VK_RSHIFT},
        {"Left Ctrl", VK_LCONTROL},
        {"Right Ctrl", VK_RCONTROL},
        {"Left Alt", VK_LMENU},
        {"Right Alt", VK_RMENU},
        {"; :", VK_OEM_1},
        {"= +", VK_OEM_PLUS},
        {", <", VK_OEM_COMMA},
        {"- _", VK_OEM_MINUS},
        {". >", VK_OEM_PERIOD},
        {"/ ?", VK_OEM_2},
        {"` ~", VK_OEM_3},
        {"[ {", VK_OEM_4},
        {"\\ |", VK_OEM_5},
        {"] }", VK_OEM_6},
        {"' \"", VK_OEM_7},
    };
    // The header has no constants for the digit and letter keys: their codes are the ASCII values
    // of '0' to '9' and 'A' to 'Z'. The number pad's digits have codes of their own, counted up
    // from VK_NUMPAD0.
    for (int i = 0; i < 10; ++i) {
        codes[std::string(1, static_cast<char>('0' + i))] = '0' + i;
        codes["Num " + std::to_string(i)] = VK_NUMPAD0 + i;
    }
    for (int i = 0; i < 26; ++i)
        codes[std::string(1, static_cast<char>('A' + i))] = 'A' + i;
    // The function keys follow one another, so i = 4 gives F5 as VK_F1 + 4, which is 116.
    for (int i = 0; i < 24; ++i)
        codes["F" + std::to_string(i + 1)] = VK_F1 + i;
    return codes;
}

TEST(KeyCodes, AreTheSystemsVirtualKeyCodes)
{
    std::map<std::string, int> expected = system_codes();
    // The loop below finds only keys that the system map lacks. An equal count, with no name twice
    // in the table, shows that none is missing from the table either.
    EXPECT_EQ(KEY_CODE_COUNT, static_cast<int>(expected.size()));
    for (int i = 0; i < KEY_CODE_COUNT; ++i) {
        auto found = expected.find(KEY_CODES[i].name);
        // Must stop the test on an unknown name, because the next line reads through the iterator.
        ASSERT_NE(found, expected.end()) << KEY_CODES[i].name;
        EXPECT_EQ(KEY_CODES[i].code, found->second) << KEY_CODES[i].name;
    }
}

}  // namespace
