// The texts the command line shows besides a script: the help of the whole
// program and of one generator, and the list of generators.
#pragma once

#include <string>

#include "generators/generator.h"

// The help of the whole program: what fits a screen of 24 rows (the usage
// and the menu), and all of it (every option, the generator files, the
// environment); the help of one generator.
std::string short_help();
std::string program_help();
std::string generator_help(const Generator& generator);

// One line per generator: its name and what it writes.
std::string generator_list();
