// The Windows program's entry: the arguments come as UTF-16 (wmain) and go
// on in UTF-8, as the rest of the program keeps all text.

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf16_windows.h"
#include "cli/cli.h"

int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> arguments(static_cast<std::size_t>(argc));
    std::transform(argv, argv + argc, arguments.begin(), utf8_from_utf16);
    std::vector<const char*> pointers(arguments.size());
    std::transform(arguments.begin(), arguments.end(), pointers.begin(),
                   [](const std::string& argument) { return argument.c_str(); });
    return run_command_line(argc, pointers.data());
}
