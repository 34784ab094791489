#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "console/console.h"

#include "generators/key_codes.h"
#include "menu/menu.h"

namespace {

const char* const USAGE =
    "Usage: script-generator [--help | --keys | --version]\n"
    "\n"
    "Writes small game scripts from the answers to a few questions.\n"
    "\n"
    "The menu shows six entries. Up and Down move the cyan highlight; Backspace\n"
    "chooses the highlighted entry, and the program then waits for a line: press\n"
    "Enter. Entry 1 (actor) asks its questions at once. Entries 2, 3 and 4\n"
    "(vehicle, weapon, guard) show nothing until one more Enter, and take the\n"
    "first character of that line: press Enter again before the first answer.\n"
    "The entry writes the script to gen_script-1.txt in the current directory\n"
    "and prints it. Ctrl+C ends the program.\n"
    "\n"
    "The questions ask for key ids, the numbers of the keys that the script's\n"
    "is_key_pressed takes; --keys lists them.\n"
    "\n"
    "When standard input is not a terminal, its bytes drive the program: arrow\n"
    "sequences and DEL for the menu, lines for the answers. It then ends at the\n"
    "end of its input, for example:\n"
    "  printf '\\x7f\\n66 67 ABCD 2\\n' | script-generator\n"
    "\n"
    "Environment: NO_COLOR set to a non-empty value turns off colour (the\n"
    "highlighted entry then shows in reverse video); with TERM=dumb a '>' marks it.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --keys     list the key ids of the keys a script can wait for, and exit\n"
    "  --version  show the version and exit\n";

// The one option given alone, or nullptr.
const char* sole_option(int argc, char* argv[])
{
    return argc == 2 ? argv[1] : nullptr;
}

int report_unknown(int argc, char* argv[])
{
    // With a known option first, the extra argument is the unknown one.
    const char* known[] = {"--help", "--keys", "--version"};
    const char* unknown = argv[1];
    for (const char* option : known)
        if (argc > 2 && std::strcmp(argv[1], option) == 0)
            unknown = argv[2];
    std::cerr << "script-generator: unknown argument '" << unknown
              << "'; see 'script-generator --help'\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 1)
        return run_menu();
    const char* option = sole_option(argc, argv);
    if (option != nullptr && std::strcmp(option, "--help") == 0)
        return print_text(USAGE);
    if (option != nullptr && std::strcmp(option, "--keys") == 0) {
        std::ostringstream table;
        write_key_table(table);
        return print_text(table.str());
    }
    if (option != nullptr && std::strcmp(option, "--version") == 0) {
        return print_text(std::string("script-generator ") + SCRIPT_GENERATOR_VERSION + "\n" +
                          "Copyright (C) 2026 the script-generator developers\n"
                          "License: MIT\n");
    }
    return report_unknown(argc, argv);
}
