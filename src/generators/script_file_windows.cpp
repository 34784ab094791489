// Replacing the script file so that it is never lost: the new script goes to
// a file of its own in the same directory, is flushed to disk, and only then
// takes the place of the old one.

#include <windows.h>

#include <string>

#include "console/console.h"
#include "console/output_buffer.h"
#include "script_file.h"

namespace {

std::wstring wide(const std::string& text)
{
    int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    if (size > 1)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), size);
    return result;
}

FileError failure(DWORD error)
{
    return {static_cast<int>(error), error_text(static_cast<int>(error))};
}

// A script that cannot fit is refused before a byte is written. Each line
// end takes two bytes here.
DWORD check_room(const ScriptSize& size)
{
    ULARGE_INTEGER free_bytes;
    if (!GetDiskFreeSpaceExW(L".", &free_bytes, nullptr, nullptr))
        return GetLastError();
    return size.bytes + size.lines > free_bytes.QuadPart ? ERROR_DISK_FULL : ERROR_SUCCESS;
}

struct NewFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string name;
};

DWORD open_new_file(const char* path, NewFile& file)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = std::string(path) + "." + std::to_string(GetCurrentProcessId()) + "." +
                           std::to_string(attempt) + ".tmp";
        // Shared for deleting, so that the Ctrl+C handler can remove it while open.
        file.handle = CreateFileW(wide(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.handle != INVALID_HANDLE_VALUE) {
            file.name = name;
            set_cleanup_file(file.name.c_str());  // removed should Ctrl+C end the program
            return ERROR_SUCCESS;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return GetLastError();
    }
    return ERROR_FILE_EXISTS;
}

DWORD write_rows_to(HANDLE handle, const std::function<void(ScriptOut&)>& write_rows)
{
    OutputBuffer buffer(reinterpret_cast<NativeFile>(handle), 1 << 17, true);
    ScriptOut out(buffer);
    write_rows(out);
    if (buffer.pubsync() != 0 || buffer.error() != 0)
        return static_cast<DWORD>(buffer.error());
    return FlushFileBuffers(handle) ? ERROR_SUCCESS : GetLastError();
}

std::wstring full_path(const std::string& path)
{
    std::wstring name = wide(path);
    DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return name;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    full.resize(size);
    return full;
}

// Puts the new file in place of the old one; an earlier file keeps its
// attributes. Nothing may hold the new file open meanwhile.
DWORD put_in_place(const NewFile& file, const char* path)
{
    std::wstring target = full_path(path);
    std::wstring replacement = full_path(file.name);
    DWORD attributes = GetFileAttributesW(target.c_str());
    // As when a directory is opened as a file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ERROR_ACCESS_DENIED;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (ReplaceFileW(target.c_str(), replacement.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return ERROR_SUCCESS;
        return GetLastError();
    }
    if (MoveFileExW(replacement.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ERROR_SUCCESS;
    return GetLastError();
}

struct FileIdentity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return {};
    return {information.dwVolumeSerialNumber, information.nFileIndexHigh,
            information.nFileIndexLow};
}

// Reads the script back, from the file this run wrote: opened by name once
// it is in place, it is shown only if it is still that file, and nobody may
// change it while it is read.
void read_back_file(const char* path, const FileIdentity& written, const BlockSink& read_back)
{
    HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    if (identity_of(handle) == written) {
        char* block = read_back_block();
        DWORD size = 0;
        while (ReadFile(handle, block, READ_BACK_BLOCK, &size, nullptr) && size > 0)
            read_back(block, size);
    }
    CloseHandle(handle);
}

}  // namespace

FileError write_script_file(const char* path, const std::function<void(ScriptOut&)>& write_rows,
                            const ScriptSize& size, const BlockSink& read_back)
{
    DWORD error = check_room(size);
    NewFile file;
    if (error == ERROR_SUCCESS)
        error = open_new_file(path, file);
    if (error != ERROR_SUCCESS)
        return failure(error);
    error = write_rows_to(file.handle, write_rows);
    FileIdentity written = identity_of(file.handle);
    CloseHandle(file.handle);
    if (error == ERROR_SUCCESS)
        error = put_in_place(file, path);
    if (error != ERROR_SUCCESS)
        DeleteFileW(wide(file.name).c_str());
    set_cleanup_file(nullptr);
    if (error != ERROR_SUCCESS)
        return failure(error);
    read_back_file(path, written, read_back);
    return {};
}
