#include "console/console_common.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console/console.h"

ConsoleHandle Hstd = nullptr;

namespace {

bool control_on = false;
bool colour_on = false;
int current_attribute = ATTR_NORMAL;
MenuKey pass_key = MENU_KEY_UP;
bool pass_has_key = false;

}  // namespace

void console_set_control(bool control, bool colour)
{
    control_on = control;
    colour_on = control && colour;
    current_attribute = ATTR_NORMAL;
}

void set_colour(ConsoleHandle console, int attribute)
{
    if (attribute == current_attribute)
        return;
    current_attribute = attribute;
    if (colour_on)
        apply_colour(console, attribute);
}

bool clearing_on()
{
    return control_on;
}

void forget_colour()
{
    current_attribute = -1;
}

ConsoleEvent wait_for_key()
{
    if (pass_has_key) {  // the release pass after a press
        pass_has_key = false;
        return EVENT_PASS;
    }
    for (;;) {
        console_flush();
        if (output_failed())
            return EVENT_END;
        Key key = KEY_NONE;
        ConsoleEvent event = next_menu_key(key);
        if (event != EVENT_PASS)
            return event;
        if (key == KEY_UP || key == KEY_DOWN || key == KEY_BACK) {
            pass_key = key == KEY_UP     ? MENU_KEY_UP
                       : key == KEY_DOWN ? MENU_KEY_DOWN
                                         : MENU_KEY_BACK;
            pass_has_key = true;
            return EVENT_PASS;
        }
    }
}

void console_flush()
{
    std::cout.flush();
}

bool key_pressed(MenuKey key)
{
    return pass_has_key && pass_key == key;
}

bool term_is_dumb()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

bool no_color_asked()
{
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && no_color[0] != '\0';
}

int report_failures(int input_error, int output_error)
{
    if (input_error != 0)
        std::cerr << "script-generator: cannot read standard input: " << error_text(input_error)
                  << '\n';
    if (output_error != 0)
        std::cerr << "script-generator: write error: " << error_text(output_error) << '\n';
    return (input_error != 0 || output_error != 0) ? 1 : 0;
}
