/*
 * Makes the missing folders above a path, creates the file only if nothing stands there, and
 * writes the text through an OutputBuffer. The buffer is drained before the file is flushed and
 * closed, and the error it kept decides whether the file stays or is deleted.
 */
#include <windows.h>

#include "base/error_report.h"
#include "base/new_file.h"
#include "base/output_buffer.h"
#include "base/utf16_windows.h"

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// Makes each missing folder above `path` (after its drive or share); why
// one cannot be, or nothing.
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

}  // namespace

std::optional<std::string> write_new_file(const std::string& path, const std::string& text,
                                          bool& existed)
{
    existed = false;
    if (std::optional<std::string> problem = make_folders_above(path))
        return problem;
    // CREATE_NEW: never a file, a folder or a link that stands there.
    HANDLE file = CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        existed = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return "cannot make " + path + ": " + error_text(static_cast<int>(error));
    }
    // The platform's line ends, as standard output writes them.
    OutputBuffer out(reinterpret_cast<NativeFile>(file), 1 << 16, TEXT_ENDS_LINES_CRLF);
    out.sputn(text.data(), static_cast<std::streamsize>(text.size()));
    // Sends out the bytes still in the buffer; before this, their error could not be known.
    out.pubsync();
    int error = out.error();
    bool written = error == 0;
    if (written && !FlushFileBuffers(file)) {
        written = false;
        error = static_cast<int>(GetLastError());
    }
    // The handle shares nothing, so it must be closed before the file can be deleted. The buffer
    // is empty by now, and its destructor writes nothing to the closed handle.
    CloseHandle(file);
    if (written)
        return std::nullopt;
    DeleteFileW(utf16_from_utf8(path).c_str());  // no half a file
    return "cannot write " + path + ": " + error_text(error);
}

std::string path_in(const std::string& folder, const std::string& name)
{
    return folder + "\\" + name;
}
