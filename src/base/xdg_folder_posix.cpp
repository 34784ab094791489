/*
 * Takes the variable's folder only if it begins with '/', then tries HOME by the same rule; an
 * empty value counts as unset.
 */
#include "base/xdg_folder_posix.h"

#include <cstdlib>

std::string xdg_folder(const char* variable, const char* under_home)
{
    const char* named = std::getenv(variable);
    if (named != nullptr && named[0] == '/')
        return named;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/" + under_home;
    return "";
}
