#include <cstring>
#include <iostream>

#include "menu/menu.h"

namespace {

const char* const USAGE =
    "Usage: script-generator [--help | --version]\n"
    "\n"
    "Writes small game scripts from the answers to a few questions.\n"
    "\n"
    "The menu shows six entries. Up and Down move the cyan highlight, Backspace\n"
    "chooses the highlighted entry; then press Enter. Entries 1 to 4 (actor,\n"
    "vehicle, weapon, guard) ask their questions, write the script to\n"
    "gen_script-1.txt in the current directory and print it. Ctrl+C ends the\n"
    "program.\n"
    "\n"
    "When standard input is not a terminal, its bytes drive the program: arrow\n"
    "sequences and DEL for the menu, lines for the answers. It then ends at the\n"
    "end of its input, for example:\n"
    "  printf '\\x1b[B\\x7f\\n\\n' | script-generator\n"
    "\n"
    "Environment: NO_COLOR set to a non-empty value turns off colour.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1) {
        if (std::strcmp(argv[1], "--help") == 0 && argc == 2) {
            std::cout << USAGE;
            return 0;
        }
        if (std::strcmp(argv[1], "--version") == 0 && argc == 2) {
            std::cout << "script-generator " << SCRIPT_GENERATOR_VERSION << '\n'
                      << "Copyright (C) 2026 the script-generator developers\n";
            return 0;
        }
        const char* unknown = (argc > 2 && (std::strcmp(argv[1], "--help") == 0 ||
                                            std::strcmp(argv[1], "--version") == 0))
                                  ? argv[2]
                                  : argv[1];
        std::cerr << "script-generator: unknown argument '" << unknown
                  << "'; see 'script-generator --help'\n";
        return 2;
    }
    return run_menu();
}
