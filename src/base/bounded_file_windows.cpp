#include <windows.h>

#include "base/bounded_file.h"
#include "base/device_paths_windows.h"
#include "base/error_report.h"
#include "base/utf16_windows.h"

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
