// The Windows program's entry: the arguments come as UTF-16 (wmain) and go
// on in UTF-8, as the rest of the program keeps all text.

#include <string>
#include <vector>

#include "cli/cli.h"
#include "console/utf16_windows.h"

int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> arguments;
    for (int index = 0; index < argc; ++index)
        arguments.push_back(utf8_from_utf16(argv[index]));
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    return run_command_line(argc, pointers.data());
}
