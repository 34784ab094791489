#include <windows.h>

#include "base/error_report.h"
#include "base/new_file.h"
#include "base/output_buffer.h"
#include "base/utf16_windows.h"
#include "new_file_platform.h"

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

// After its drive or share.
std::optional<std::string> make_folders_above(const std::string& path)
{
    for (std::size_t at = 1; at < path.size(); ++at) {
        // Passes over a drive's root and doubled separators: in C:\a\b.txt the separator after the
        // colon is skipped, so C:\a is the first folder made.
        if (!is_separator(path[at]) || path[at - 1] == ':' || is_separator(path[at - 1]))
            continue;
        std::string folder = path.substr(0, at);
        std::wstring wide = utf16_from_utf8(folder);
        if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return "cannot make " + folder + ": " + error_text(static_cast<int>(GetLastError()));
        // A file of that name gives ERROR_ALREADY_EXISTS too, so the attributes must tell whether
        // it is a folder.
        DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return folder + " is not a folder";
    }
    return std::nullopt;
}

bool create_new_file(const std::string& path, NativeFile& file, int& error, bool& existed)
{
    // CREATE_NEW: never a file, a folder or a link that stands there.
    HANDLE made = CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        error = static_cast<int>(code);
        existed = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        return false;
    }
    file = reinterpret_cast<NativeFile>(made);
    return true;
}

bool write_and_flush(NativeFile file, const std::string& text, int& error)
{
    // The platform's line ends, as standard output writes them.
    OutputBuffer out(file, 1 << 16, TEXT_ENDS_LINES_CRLF);
    out.sputn(text.data(), static_cast<std::streamsize>(text.size()));
    out.pubsync();
    error = out.error();
    if (error != 0)
        return false;
    if (FlushFileBuffers(reinterpret_cast<HANDLE>(file)))
        return true;
    error = static_cast<int>(GetLastError());
    return false;
}

void close_new_file(NativeFile file)
{
    CloseHandle(reinterpret_cast<HANDLE>(file));
}

void remove_new_file(const std::string& path)
{
    DeleteFileW(utf16_from_utf8(path).c_str());
}

std::string path_in(const std::string& folder, const std::string& name)
{
    return folder + "\\" + name;
}
