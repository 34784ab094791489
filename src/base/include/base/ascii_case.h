// Letter case as the program's names know it: ASCII alone.
#pragma once

#include <string>

// The text with its ASCII capitals in lower case: choice names, yes and no
// and key names are matched in any case.
std::string lower_case(std::string text);
