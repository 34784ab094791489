// The menu: its state, its screen and the two entries that do nothing.
#pragma once

#include "console/console.h"

extern int item;  // highlighted entry, 1 to 6
extern int cath;  // arrow latch: 1 from an acted-on arrow until both are released

// Draws the whole menu screen, with entry `item` in cyan.
void inter();

// Runs the menu until the input ends; returns the exit status for main().
int run_menu();

void goto_func_5();
void goto_func_6();
