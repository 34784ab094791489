// The terminal database's word on the terminal TERM names.
#pragma once

#include "console_platform.h"

// What the database allows for the terminal on `fd`: no control sequences
// for no TERM, "dumb" or one it does not know; colour where it has eight
// colours or more; reverse video where it has that and ANSI clearing.
Screen terminfo_screen(int fd);
