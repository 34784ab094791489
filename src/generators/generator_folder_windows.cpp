// Where a user keeps generator files on Windows: the roaming application
// data folder.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "generator_file.h"

namespace {

std::string utf8(const wchar_t* text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}

}  // namespace

std::string platform_generator_folder()
{
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    if (appdata == nullptr || appdata[0] == L'\0')
        return "";
    return utf8(appdata) + "\\script-generator\\generators";
}
