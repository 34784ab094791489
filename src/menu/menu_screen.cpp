#include <iostream>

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
        set_colour(Hstd, number == item ? ATTR_CYAN : ATTR_NORMAL);
        std::cout << ENTRY_TEXTS[number - 1] << '\n';
    }
    set_colour(Hstd, ATTR_NORMAL);
    std::cout << RULE_LINE << '\n';
}
