// What the terminal database says of the terminal TERM names: whether it
// shows colour, reverse video and ANSI clearing. Kept apart, since the
// database's header defines many macros.

#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terminfo_posix.h"

namespace {

// A capability the terminal has: tigetstr() gives neither nothing nor -1.
bool has_string(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    // -1 (not a string capability) compared as a number, never made a pointer.
    return value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1;
}

bool is_ansi(const char* name)
{
    return has_string(name) && std::strncmp(tigetstr(const_cast<char*>(name)), "\x1b[", 2) == 0;
}

}  // namespace

Screen terminfo_screen(int fd)
{
    const char* term = std::getenv("TERM");
    int error = 0;
    if (term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0 ||
        setupterm(term, fd, &error) != 0)
        return SCREEN_TEXT;  // no TERM, or one the database does not know
    int colours = tigetnum(const_cast<char*>("colors"));
    Screen screen = SCREEN_TEXT;
    if (colours >= 8)
        screen = SCREEN_COLOUR;
    else if (has_string("rev") && is_ansi("clear"))
        screen = SCREEN_REVERSE;
    del_curterm(cur_term);
    return screen;
}
