// Letter case and blanks as the program's answers know them: ASCII alone.
#pragma once

#include <string>

// The text with its ASCII capitals in lower case: choice names, yes and no
// and key names are matched in any case.
std::string lower_case(std::string text);

// The text without the spaces and tabs around it: "siren, lights" picks
// "lights", and a line typed at a key question is its key's name.
std::string without_blanks_around(const std::string& text);
