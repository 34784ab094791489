#include <algorithm>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "base/visible_text.h"

#include "generators/catalogue.h"
#include "generators/generator.h"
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
// The rows of a frame besides its entries: the banner and its empty line,
// the last rule, and the line the cursor rests on.
constexpr int FRAME_ROWS = 8;

int first_shown = 1;  // the first entry on the screen, when not all fit

std::vector<std::string> left_out;  // generator files left out for their problems

// What the line under the entries ends with.
const char* const LEFT_OUT_HINT = " (script-generator --check FILE says why)";

// The columns the line under the entries may take.
std::size_t left_out_width()
{
    int columns = console_columns();
    return columns > 1 ? static_cast<std::size_t>(columns - 1) : 79;
}

// The line under the entries that names the generator files left out, as
// many as fit on it, and how many more; "" when none was.
std::string left_out_line()
{
    if (left_out.empty())
        return "";
    std::size_t width = left_out_width();
    std::string names;
    std::size_t named = 0;
    for (; named < left_out.size(); ++named) {
        std::string more = named + 1 < left_out.size()
                               ? " and " + std::to_string(left_out.size() - named - 1) + " more"
                               : "";
        std::string longer = names + (named == 0 ? "" : ", ") + visible_text(left_out[named]);
        if (std::string("left out: ").size() + utf8_characters(longer + more) +
                std::string(LEFT_OUT_HINT).size() >
            width)
            break;
        names = longer;
    }
    if (named == 0) {
        std::string counted = std::to_string(left_out.size()) +
                              (left_out.size() == 1 ? " generator file is left out"
                                                    : " generator files are left out");
        bool hint_fits = counted.size() + std::string(LEFT_OUT_HINT).size() <= width;
        return counted + (hint_fits ? LEFT_OUT_HINT : "") + "\n";
    }
    std::string more =
        named < left_out.size() ? " and " + std::to_string(left_out.size() - named) + " more" : "";
    return "left out: " + names + more + LEFT_OUT_HINT + "\n";
}

std::string entry_text(int number)
{
    if (number <= FIXED_ENTRIES)
        return ENTRY_TEXTS[number - 1];
    return "                          [+] " +
           user_generators()[number - FIXED_ENTRIES - 1]->menu_text + "\n";
}

// The entries on the screen: all of them, or (when the terminal has too few
// rows for the users' entries) a window that keeps the highlighted one in
// sight.
void shown_entries(int& first, int& last)
{
    int count = menu_entries();
    first = 1;
    last = count;
    int fit = entries_per_screen();
    if (fit == count)
        return;
    first_shown = std::clamp(first_shown, std::max(1, item - fit + 1), item);
    first_shown = std::min(first_shown, count - fit + 1);
    first = first_shown;
    last = first_shown + fit - 1;
}

void write_entry(int number)
{
    std::string text = entry_text(number);
    if (number == item && highlight_marked()) {
        std::string marked = text;
        marked[MARK_COLUMN] = '>';
        std::cout << marked << '\n';
    } else {
        std::cout << text << '\n';
    }
}

}  // namespace

// How many entries fit on the screen; all of them when the six are all
// there are, when the terminal's rows are not known or when they all fit.
int entries_per_screen()
{
    int count = menu_entries();
    int rows = console_rows();
    int frame_rows = FRAME_ROWS + (left_out.empty() ? 0 : 1);
    if (count == FIXED_ENTRIES || rows == 0 || rows >= frame_rows + 2 * count)
        return count;
    return std::max(1, (rows - frame_rows) / 2);
}

void set_files_left_out(const std::vector<std::string>& paths)
{
    left_out = paths;
}

// Listed again only when generators have been added since.
const std::vector<const Generator*>& user_generators()
{
    static std::vector<const Generator*> users;
    static std::size_t listed_from = SIZE_MAX;
    if (listed_from != generators().size()) {
        users.clear();
        std::copy_if(generators().begin(), generators().end(), std::back_inserter(users),
                     [](const Generator* generator) { return !generator->source.empty(); });
        listed_from = generators().size();
    }
    return users;
}

int menu_entries()
{
    return FIXED_ENTRIES + static_cast<int>(user_generators().size());
}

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
    int first = 1;
    int last = 1;
    shown_entries(first, last);
    for (int number = first; number <= last; ++number) {
        set_highlight(Hstd, number == item);
        write_entry(number);
    }
    set_colour(Hstd, ATTR_NORMAL);
    std::cout << RULE_LINE << '\n' << left_out_line();
}
