// The menu: its state, its screen and the two entries that do nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "generators/generator.h"

extern int item;  // highlighted entry, 1 to 6, then the users' generators
extern int cath;  // arrow latch: 1 from an acted-on arrow until both are released

// The menu's own entries, 1 to 6; the users' generators follow them. The
// first four run the built-in generators and draw the menu again; 5 and 6
// do nothing.
constexpr int FIXED_ENTRIES = 6;
constexpr int BUILT_IN_ENTRIES = 4;

// The generators read from files, entries 7, 8, ... of the menu.
const std::vector<const Generator*>& user_generators();

// How many entries the menu has: the six, and one for each user generator.
int menu_entries();

// How many entries one screen shows: PageUp and PageDown move by as many.
int entries_per_screen();

// Draws the whole menu screen, with entry `item` in cyan.
void inter();

// Runs the menu, its entries in `session`, until the input ends or q leaves
// it; returns the exit status for main(): 1 when a script of the session
// could not be written. Under its entries the menu names the generator
// files left out for their problems (`files_left_out`, their file names), if any.
int run_menu(Session& session, const std::vector<std::string>& files_left_out = {});

// The generator files the menu says were left out, by their file names.
void set_files_left_out(const std::vector<std::string>& paths);

void goto_func_5();
void goto_func_6();
