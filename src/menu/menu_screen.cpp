#include <cstddef>
#include <iostream>
#include <string>

#include "menu/menu.h"

namespace {

const char* const DASH_LINE = "              ----------------------------------------";
const char* const TITLE_LINE = "              |  Script Generator by Korvane     |";
const char* const RULE_LINE =
    "_______________________________________________________________________";
const char* const HEADING_LINE = "                          [x]    Generate script    [x]\n";

const char* const ENTRY_TEXTS[6] = {
    "                          [+] for actor create    \n",
    "                          [+] for vehicle create    \n",
    "                          [+] for give weapon     \n",
    "                          [+] for guard create    \n",
    "                          [+] Memory Scaner    \n",
    "                          [+] Dll Injector    \n",
};

constexpr std::size_t MARK_COLUMN = 25;  // the blank column before an entry's "[+]"

void write_entry(int number)
{
    const char* text = ENTRY_TEXTS[number - 1];
    if (number == item && highlight_marked()) {
        std::string marked = text;
        marked[MARK_COLUMN] = '>';
        std::cout << marked << '\n';
    } else {
        std::cout << text << '\n';
    }
}

}  // namespace

// Draws into the output buffer; the frame goes out in one write when the
// program next waits for input.
void inter()
{
    clear_console();
    set_colour(Hstd, ATTR_NORMAL);
    std::cout << DASH_LINE << '\n'
              << TITLE_LINE << '\n'
              << DASH_LINE << '\n'
              << RULE_LINE << '\n'
              << HEADING_LINE << '\n';
    for (int number = 1; number <= 6; ++number) {
        set_highlight(Hstd, number == item);
        write_entry(number);
    }
    set_colour(Hstd, ATTR_NORMAL);
    std::cout << RULE_LINE << '\n';
}
