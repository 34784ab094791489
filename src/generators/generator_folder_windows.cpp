// Where a user keeps generator files on Windows: the roaming application
// data folder.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "base/error_report.h"
#include "base/utf16_windows.h"
#include "generator_file.h"
#include "generators/answers.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"

namespace {

std::string unreadable()
{
    return "cannot be read: " + error_text(static_cast<int>(GetLastError()));
}

// Reads what `file` holds, up to the limit; a file that grew past it since
// it was measured is refused all the same.
std::optional<std::string> read_all(HANDLE file, std::string& text, const FileBounds& bounds)
{
    text.clear();
    char block[1 << 14];
    for (;;) {
        DWORD size = 0;
        if (!ReadFile(file, block, sizeof block, &size, nullptr))
            return unreadable();
        if (size == 0)
            return std::nullopt;
        if (text.size() + size > bounds.limit)
            return bounds.too_large;
        text.append(block, size);
    }
}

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

// What the open `file` is, when it is not a file to read.
std::optional<std::string> not_a_file(HANDLE file, const FileBounds& bounds)
{
    if (GetFileType(file) != FILE_TYPE_DISK)
        return "names a device of the system, not a file";
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information))
        return unreadable();
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::string("is a folder, not ") + bounds.what;
    if (information.nFileSizeHigh != 0 || information.nFileSizeLow > bounds.limit)
        return bounds.too_large;
    return std::nullopt;
}

}  // namespace

// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (the digits ¹, ² and ³
// too) name the system's devices in every folder, in any case, whatever
// follows their first dot and with spaces after them; so do CONIN$ and
// CONOUT$.
bool names_a_device(const std::string& path)
{
    std::size_t start = path.find_last_of("\\/:");
    std::string stem = path.substr(start == std::string::npos ? 0 : start + 1);
    stem.resize(std::min(stem.find('.'), stem.size()));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    stem = lower_case(stem);
    if (is_device_name(stem) || stem == "conin$" || stem == "conout$")
        return true;
    if (stem.rfind("com", 0) != 0 && stem.rfind("lpt", 0) != 0)
        return false;
    std::string number = stem.substr(3);
    return number == "\u00B9" || number == "\u00B2" || number == "\u00B3";
}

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

std::optional<std::string> read_bounded_file(const std::string& path, std::string& text,
                                             const FileBounds& bounds, bool* missing)
{
    if (names_a_device(path))
        return "names a device of the system, not a file";
    HANDLE file = open_to_read(path);
    if (file == INVALID_HANDLE_VALUE && missing != nullptr)
        *missing = GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    if (file == INVALID_HANDLE_VALUE)
        return unreadable();
    std::optional<std::string> problem = not_a_file(file, bounds);
    if (!problem)
        problem = read_all(file, text, bounds);
    CloseHandle(file);
    return problem;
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
