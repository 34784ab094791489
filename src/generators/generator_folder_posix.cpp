// Where a user keeps generator files on POSIX systems: the XDG
// configuration folder.

#include <cstdlib>
#include <string>

#include "generator_file.h"

std::string platform_generator_folder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/')  // a relative one is to be ignored
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        base = std::string(home) + "/.config";
    else
        return "";
    return base + "/script-generator/generators";
}
