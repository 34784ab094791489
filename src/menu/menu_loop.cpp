#include <algorithm>
#include <iostream>

#include "menu/menu.h"

int item = 1;
int cath = 0;

void goto_func_5() {}
void goto_func_6() {}

namespace {

void move_down()
{
    if (key_pressed(MENU_KEY_DOWN) && cath == 0) {
        cath = 1;
        item = (item == menu_entries()) ? 1 : item + 1;
        inter();
    }
}

void move_up()
{
    if (key_pressed(MENU_KEY_UP) && cath == 0) {
        cath = 1;
        item = (item == 1) ? menu_entries() : item - 1;
        inter();
    }
}

// Home and End go to the first and the last entry, PageUp and PageDown a
// screen's worth of entries up or down (no further than the ends).
void jump()
{
    int was = item;
    if (key_pressed(MENU_KEY_HOME))
        item = 1;
    else if (key_pressed(MENU_KEY_END))
        item = menu_entries();
    else if (key_pressed(MENU_KEY_PAGE_UP))
        item = std::max(1, item - entries_per_screen());
    else if (key_pressed(MENU_KEY_PAGE_DOWN))
        item = std::min(menu_entries(), item + entries_per_screen());
    if (item != was)
        inter();
}

void release_arrows()
{
    if (!key_pressed(MENU_KEY_UP) && !key_pressed(MENU_KEY_DOWN))
        cath = 0;
}

void run_chosen_entry(Session& session)
{
    if (item == 1)
        goto_func_1(session);
    else if (item == 2)
        goto_func_2(session);
    else if (item == 3)
        goto_func_3(session);
    else if (item == 4)
        goto_func_4(session);
    else if (item == 5)
        goto_func_5();
    else if (item == 6)
        goto_func_6();
    else
        run_dialogue(*user_generators()[static_cast<std::size_t>(item - FIXED_ENTRIES - 1)],
                     session);
    if (item <= BUILT_IN_ENTRIES || item > FIXED_ENTRIES)
        inter();
}

void choose(Session& session)
{
    if (!key_pressed(MENU_KEY_BACK))
        return;
    std::cin.get();  // waits for the line typed after Backspace and takes its first character
    std::cin.clear();
    inter();
    run_chosen_entry(session);
}

}  // namespace

int run_menu(Session& session, const std::vector<std::string>& files_left_out)
{
    set_files_left_out(files_left_out);
    console_start();
    inter();
    for (;;) {
        ConsoleEvent event = wait_for_key();
        if (event == EVENT_END)
            break;
        if (event == EVENT_REDRAW)  // after a stop or a resize the screen may show anything
            inter();
        if (key_pressed(MENU_KEY_QUIT) && input_is_terminal())  // a pipe's bytes are no keys
            break;
        move_down();
        move_up();
        jump();
        release_arrows();
        choose(session);
    }
    int status = console_finish();
    return status != 0 ? status : (session.write_failed ? 1 : 0);
}
