// Where the program keeps its state on Windows: the user's local
// application data.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "base/error_report.h"
#include "base/utf16_windows.h"
#include "state_folder.h"

namespace {

// A folder named from its drive (C:\ or C:/) or its share (\\server\share):
// any other would name a different folder in each current one.
bool is_absolute(const wchar_t* path)
{
    bool letter = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    bool drive = letter && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    bool share = (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
    return drive || share;
}

}  // namespace

std::string kept_answers_folder(std::string& problem)
{
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || local[0] == L'\0') {
        problem = "LOCALAPPDATA is not set";
        return "";
    }
    if (!is_absolute(local)) {
        problem = "LOCALAPPDATA names no absolute folder";
        return "";
    }
    return utf8_from_utf16(local) + "\\script-generator\\answers\\";
}

// The folders' access is the system's to grant, by their access lists.
std::optional<std::string> check_folders_for(const std::string&)
{
    return std::nullopt;
}

std::optional<std::string> make_folders_for(const std::string& file)
{
    std::wstring path = utf16_from_utf8(file);
    // Each folder on the way, after the drive (C:\) or the share (\\server\share\).
    std::size_t start =
        path.rfind(L"\\\\", 0) == 0 ? path.find(L'\\', path.find(L'\\', 2) + 1) : path.find(L'\\');
    for (std::size_t end = path.find(L'\\', start + 1); end != std::wstring::npos;
         end = path.find(L'\\', end + 1)) {
        std::wstring part = path.substr(0, end);
        if (CreateDirectoryW(part.c_str(), nullptr))
            continue;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS)
            return "cannot make " + utf8_from_utf16(part.c_str()) + ": " +
                   error_text(static_cast<int>(error));
    }
    return std::nullopt;
}
