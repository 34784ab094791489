// The terminal database's word on the terminal TERM names.
#pragma once

#include "console_common.h"

// The display the database allows for the terminal on `fd`: marked for no
// TERM or one it does not know; for a terminal without colour, what
// NO_COLOR gives where it has reverse video and ANSI clearing, else marked;
// terminal_display() for one with colour.
Display terminfo_display(int fd);
