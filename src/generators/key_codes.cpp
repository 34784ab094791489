#include "generators/key_codes.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/ascii_case.h"
#include "base/slips.h"

namespace {

constexpr int COLUMNS = 4;
// A name and its code must fit in this width together: the longest pair, "Right Windows" and 92,
// takes 15. The padding in write_key_table() is computed unsigned, so a longer pair would wrap
// round to a huge count.
constexpr int CELL_WIDTH = 17;  // four cells and their gaps take 77 columns

}  // namespace

// The virtual-key codes as Windows defines them (VK_BACK, VK_TAB, ... and
// the letters and digits, whose codes are their ASCII codes).
const KeyCode KEY_CODES[] = {
    {"Backspace", 8},
    {"Tab", 9},
    {"Enter", 13},
    {"Shift", 16},
    {"Ctrl", 17},
    {"Alt", 18},
    {"Pause", 19},
    {"Caps Lock", 20},
    {"Esc", 27},
    {"Space", 32},
    {"Page Up", 33},
    {"Page Down", 34},
    {"End", 35},
    {"Home", 36},
    {"Left", 37},
    {"Up", 38},
    {"Right", 39},
    {"Down", 40},
    {"Print Screen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"0", 48},
    {"1", 49},
    {"2", 50},
    {"3", 51},
    {"4", 52},
    {"5", 53},
    {"6", 54},
    {"7", 55},
    {"8", 56},
    {"9", 57},
    {"A", 65},
    {"B", 66},
    {"C", 67},
    {"D", 68},
    {"E", 69},
    {"F", 70},
    {"G", 71},
    {"H", 72},
    {"I", 73},
    {"J", 74},
    {"K", 75},
    {"L", 76},
    {"M", 77},
    {"N", 78},
    {"O", 79},
    {"P", 80},
    {"Q", 81},
    {"R", 82},
    {"S", 83},
    {"T", 84},
    {"U", 85},
    {"V", 86},
    {"W", 87},
    {"X", 88},
    {"Y", 89},
    {"Z", 90},
    {"Left Windows", 91},
    {"Right Windows", 92},
    {"Menu", 93},
    {"Num 0", 96},
    {"Num 1", 97},
    {"Num 2", 98},
    {"Num 3", 99},
    {"Num 4", 100},
    {"Num 5", 101},
    {"Num 6", 102},
    {"Num 7", 103},
    {"Num 8", 104},
    {"Num 9", 105},
    {"Num *", 106},
    {"Num +", 107},
    {"Num -", 109},
    {"Num .", 110},
    {"Num /", 111},
    {"F1", 112},
    {"F2", 113},
    {"F3", 114},
    {"F4", 115},
    {"F5", 116},
    {"F6", 117},
    {"F7", 118},
    {"F8", 119},
    {"F9", 120},
    {"F10", 121},
    {"F11", 122},
    {"F12", 123},
    {"F13", 124},
    {"F14", 125},
    {"F15", 126},
    {"F16", 127},
    {"F17", 128},
    {"F18", 129},
    {"F19", 130},
    {"F20", 131},
    {"F21", 132},
    {"F22", 133},
    {"F23", 134},
    {"F24", 135},
    {"Num Lock", 144},
    {"Scroll Lock", 145},
    {"Left Shift", 160},
    {"Right Shift", 161},
    {"Left Ctrl", 162},
    {"Right Ctrl", 163},
    {"Left Alt", 164},
    {"Right Alt", 165},
    {"; :", 186},
    {"= +", 187},
    {", <", 188},
    {"- _", 189},
    {". >", 190},
    {"/ ?", 191},
    {"` ~", 192},
    {"[ {", 219},
    {"\\ |", 220},
    {"] }", 221},
    {"' \"", 222},
};

// sizeof works only here, where the array is complete; the header declares it without a size, so
// other code needs this count.
const int KEY_CODE_COUNT = sizeof KEY_CODES / sizeof KEY_CODES[0];

namespace {

// The name in lower case without its spaces.
std::string folded(std::string_view name)
{
    std::string result;
    for (char c : name) {
        if (c != ' ')
            result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
}

// Knows lower case only, so the text must be folded first.
bool is_letter_or_digit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A name as people type it: "Page Up", "page-up" and "PAGE_UP" are one. A
// '-' or '_' between two letters or digits joins them; any other is a
// key's own ("Num -", "- _").
std::string loosely(std::string_view name)
{
    std::string spaced = folded(name);
    std::string result;
    for (std::size_t at = 0; at < spaced.size(); ++at) {
        // The neighbours are looked at in the folded text, so spaces do not count: "Page - Up"
        // becomes "page-up" and then "pageup". The bounds tests keep a mark at either end, as in
        // "num-".
        bool joins = (spaced[at] == '-' || spaced[at] == '_') && at > 0 && at + 1 < spaced.size() &&
                     is_letter_or_digit(spaced[at - 1]) && is_letter_or_digit(spaced[at + 1]);
        if (!joins)
            result += spaced[at];
    }
    return result;
}

}  // namespace

// Leaves `code` as it was when no key is found; a blank name finds none.
bool key_code_named(const std::string& name, int& code)
{
    std::string wanted = loosely(name);
    const KeyCode* end = KEY_CODES + KEY_CODE_COUNT;
    const KeyCode* found = std::find_if(KEY_CODES, end, [&](const KeyCode& key) {
        return !wanted.empty() && loosely(key.name) == wanted;
    });
    if (found == end)
        return false;
    code = found->code;
    return true;
}

std::string key_name_of(int code)
{
    const KeyCode* end = KEY_CODES + KEY_CODE_COUNT;
    const KeyCode* found =
        std::find_if(KEY_CODES, end, [&](const KeyCode& key) { return key.code == code; });
    return found != end ? std::string(found->name) : std::to_string(code);
}

std::optional<std::string> key_name_slipped(const std::string& name)
{
    std::vector<std::string> names = key_names();
    std::vector<std::string_view> words(names.begin(), names.end());
    std::optional<std::size_t> slip = likely_slip(loosely(name), words);
    if (!slip)
        return std::nullopt;
    for (int index = 0; index < KEY_CODE_COUNT; ++index)  // as --keys spells it
        if (loosely(KEY_CODES[index].name) == names[*slip])
            return std::string(KEY_CODES[index].name);
    return names[*slip];
}

void write_key_table(std::ostream& out)
{
    // Rounded up: 118 keys in 4 columns give (118 + 3) / 4 = 30 rows.
    int rows = (KEY_CODE_COUNT + COLUMNS - 1) / COLUMNS;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < COLUMNS; ++column) {
            // Row 0 shows the keys at 0, 30, 60 and 90. The last column has only 28 keys, so rows
            // 28 and 29 stop after three cells.
            int index = column * rows + row;
            if (index >= KEY_CODE_COUNT)
                break;
            std::string code = std::to_string(KEY_CODES[index].code);
            std::string cell = KEY_CODES[index].name;
            cell.append(static_cast<std::size_t>(CELL_WIDTH) - cell.size() - code.size(), ' ');
            cell += code;
            if (column > 0)
                line += "   ";
            line += cell;
        }
        out << line << '\n';
    }
}

std::vector<std::string> key_names()
{
    std::vector<std::string> names;
    for (int index = 0; index < KEY_CODE_COUNT; ++index) {
        std::string name;
        for (const char* c = KEY_CODES[index].name; *c != '\0'; ++c)
            if (*c != ' ')
                name += *c;
        name = lower_case(name);
        // A word starts with a letter and holds only letters and digits: "f1" and "num0" stay,
        // while "7", "num+" and "-_" are left out.
        bool word = !name.empty() && name[0] >= 'a' && name[0] <= 'z' &&
                    std::all_of(name.begin(), name.end(), [](char c) {
                        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                    });
        if (word)
            names.push_back(name);
    }
    return names;
}
