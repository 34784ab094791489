// The XDG base folders (configuration, state) on POSIX systems.
#pragma once

#include <string>

// The folder the variable `variable` names (XDG_CONFIG_HOME, say), else
// HOME's `under_home` (".config"), without a '/' at its end; "" when
// neither is absolute. A relative folder is ignored, as the XDG rules say:
// it would name a different folder in each directory.
std::string xdg_folder(const char* variable, const char* under_home);
