// What the shells' completion offers for the words typed, asked of the
// program itself so that the completion scripts stay a few lines each.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

// What completes the last of `words` (the words after the program's name,
// the last one the word being typed, perhaps empty): the candidates that
// start with it, one each; or "<files>" or "<folders>" alone where a file
// or a folder is wanted, for the shell to complete itself. The generator
// files are read with `load` where the candidates depend on them.
std::vector<std::string> completions(const std::vector<std::string>& words,
                                     const GeneratorLoader& load);
