// Where a user keeps generator files on Windows: the roaming application
// data folder.

#include <cstdlib>
#include <string>

#include "console/utf16_windows.h"
#include "generator_file.h"

std::string platform_generator_folder()
{
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    if (appdata == nullptr || appdata[0] == L'\0')
        return "";
    return utf8_from_utf16(appdata) + "\\script-generator\\generators";
}
