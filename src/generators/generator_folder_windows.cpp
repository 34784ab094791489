// Where a user keeps generator files on Windows: the roaming application
// data folder.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/utf16_windows.h"
#include "generator_reading.h"
#include "generators/generator_files.h"

namespace {

HANDLE open_to_read(const std::string& path)
{
    // Folders open too (backup semantics), so that one is named as such.
    return CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The volume and the file's index on it, which tell one file from another.
bool identity_of(const std::string& path, BY_HANDLE_FILE_INFORMATION& information)
{
    HANDLE file = open_to_read(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known;
}

}  // namespace

std::string user_generator_folder()
{
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    if (appdata == nullptr || appdata[0] == L'\0')
        return "";
    return utf8_from_utf16(appdata) + "\\script-generator\\generators";
}

std::string missing_generator_folder()
{
    return "APPDATA is not set";
}

std::vector<std::string> generator_files_listed(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(utf16_from_utf8(folder), error), end;
         !error && entry != end; entry.increment(error)) {
        std::filesystem::path path = entry->path();
        // Windows names are blind to case, and so is the extension; whatever
        // it is, one that is no file is named.
        if (CompareStringOrdinal(path.extension().c_str(), -1, L".toml", -1, TRUE) == CSTR_EQUAL)
            files.push_back(utf8_from_utf16(path.c_str()));
    }
    return files;
}

bool same_file(const std::string& one, const std::string& other)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identity_of(one, first) && identity_of(other, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}
