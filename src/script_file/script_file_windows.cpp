// Replacing the script file so that it is never lost: the new script goes to
// a file of its own in the same folder, marked for deletion until it is
// complete and on disk, so that no ending of the program can leave it
// behind. It then takes the place of the old one in one rename by its
// handle, and is read back through that handle for the echo.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/error_report.h"
#include "base/output_buffer.h"
#include "base/utf16_windows.h"
#include "script_file_steps.h"
#include "script_file_windows.h"

std::uint64_t free_room(std::uint64_t free_bytes, std::uint64_t total_bytes)
{
    return total_bytes == 0 ? UINT64_MAX : free_bytes;
}

namespace {

FileError failure(DWORD error)
{
    return {static_cast<int>(error), error_text(static_cast<int>(error))};
}

std::wstring full_path(const std::string& path)
{
    std::wstring name = utf16_from_utf8(path);
    DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return name;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    full.resize(size);
    return full;
}

std::wstring folder_of(const std::wstring& path)
{
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

// The earlier file, if any: a folder or a read-only file is refused (as an
// open for writing would be), and its other attributes are kept.
DWORD check_target(const std::wstring& target, DWORD& attributes)
{
    attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

DWORD check_room(const std::wstring& folder, std::uint64_t bytes)
{
    if (bytes > static_cast<std::uint64_t>(INT64_MAX))  // past what a file's size can say
        return ERROR_FILE_TOO_LARGE;
    ULARGE_INTEGER free_bytes;
    ULARGE_INTEGER total_bytes;
    if (!GetDiskFreeSpaceExW(folder.c_str(), &free_bytes, &total_bytes, nullptr))
        return GetLastError();
    return bytes > free_room(free_bytes.QuadPart, total_bytes.QuadPart) ? ERROR_DISK_FULL
                                                                        : ERROR_SUCCESS;
}

// The most bytes a file in `folder` may take: the largest size a file can
// say, and the free space where it can be found.
std::uint64_t room_in(const std::wstring& folder)
{
    auto most = static_cast<std::uint64_t>(INT64_MAX);
    ULARGE_INTEGER free_bytes;
    ULARGE_INTEGER total_bytes;
    if (GetDiskFreeSpaceExW(folder.c_str(), &free_bytes, &total_bytes, nullptr))
        most = std::min<std::uint64_t>(most, free_room(free_bytes.QuadPart, total_bytes.QuadPart));
    return most;
}

DWORD mark_for_deletion(HANDLE handle, bool marked)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition)
               ? ERROR_SUCCESS
               : GetLastError();
}

// A new file beside the target, marked for deletion at once: should the
// program end before the rename, the system removes it.
// The target with its last part cut (never between the two halves of a
// surrogate pair) so that a temporary name made from it stays within the
// 255 units a name may have.
std::wstring temporary_stem(const std::wstring& target)
{
    constexpr std::size_t NAME_LIMIT_UNITS = 255;
    constexpr std::size_t SUFFIX_ROOM = 32;  // ".PID.N.tmp", and more
    std::size_t slash = target.find_last_of(L"\\/");
    std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    if (target.size() - start <= NAME_LIMIT_UNITS - SUFFIX_ROOM)
        return target;
    std::size_t cut = start + NAME_LIMIT_UNITS - SUFFIX_ROOM;
    if (target[cut] >= 0xDC00 && target[cut] <= 0xDFFF)
        --cut;
    return target.substr(0, cut);
}

constexpr int TEMPORARY_ATTEMPTS = 100;  // N of NAME.PID.N.tmp: 0 to 99

// NAME.PID.N.tmp: digits, a dot, digits, then ".tmp" after `stem`'s last part.
bool has_temporary_form(const std::wstring& name, const std::wstring& stem_name)
{
    const std::wstring suffix = L".tmp";
    if (name.size() < stem_name.size() + 4 + suffix.size() ||
        name.compare(0, stem_name.size(), stem_name) != 0 || name[stem_name.size()] != L'.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::wstring middle =
        name.substr(stem_name.size() + 1, name.size() - stem_name.size() - 1 - suffix.size());
    std::size_t dot = middle.find(L'.');
    auto digits = [](const std::wstring& text) {
        return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos;
    };
    return dot != std::wstring::npos && digits(middle.substr(0, dot)) &&
           digits(middle.substr(dot + 1)) && middle.size() - dot - 1 <= 2;
}

// A run killed in the moment between taking its file's deletion mark away
// and the rename leaves the file behind under its temporary name. Every live
// run holds its file open from its making to its end, so a file of that
// name that opens with no sharing at all belongs to no live run: it goes.
void remove_left_over_files(const std::wstring& stem)
{
    std::size_t separator = stem.find_last_of(L"\\/");
    std::wstring folder = separator == std::wstring::npos ? L"." : stem.substr(0, separator);
    std::wstring stem_name = separator == std::wstring::npos ? stem : stem.substr(separator + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((stem + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!has_temporary_form(found.cFileName, stem_name))
            continue;
        std::wstring name = folder + L"\\" + found.cFileName;
        HANDLE left =
            CreateFileW(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (left != INVALID_HANDLE_VALUE)
            CloseHandle(left);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

DWORD open_new_file(const std::wstring& target, HANDLE& handle)
{
    std::wstring stem = temporary_stem(target);
    remove_left_over_files(stem);
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        std::wstring name = stem + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                            std::to_wstring(attempt) + L".tmp";
        // Shared for reading and deleting, so that once it is in place another
        // copy may read it or put its own file in its place while this one
        // still reads it back.
        handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            DWORD error = mark_for_deletion(handle, true);
            if (error != ERROR_SUCCESS) {
                CloseHandle(handle);
                DeleteFileW(name.c_str());
                handle = INVALID_HANDLE_VALUE;
            }
            return error;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return GetLastError();
    }
    return ERROR_FILE_EXISTS;
}

DWORD keep_attributes(HANDLE handle, DWORD attributes)
{
    FILE_BASIC_INFO basic = {};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        return GetLastError();
    basic.FileAttributes = attributes_kept(attributes);
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) ? ERROR_SUCCESS
                                                                                   : GetLastError();
}

// How long a rename waits, at the most, for another program that holds the
// earlier file open, and how long before it says so.
constexpr DWORD RENAME_WAIT_MS = 60000;
constexpr DWORD RENAME_WAIT_SAID_MS = 200;
constexpr DWORD RENAME_RETRY_MS = 10;
// FileRenameInfoEx, which the headers name only for newer targets.
constexpr auto FILE_RENAME_INFO_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Puts the file in place of the target in one step, replacing the earlier
// file if there is one. With `posix`, the rename that replaces a file
// another program still has open (for reading, and sharing its deletion),
// which Windows has since Windows 10 1607.
DWORD rename_over(HANDLE handle, const std::wstring& target, bool posix)
{
    std::size_t size = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::vector<unsigned char> storage(size, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    // The flags and the older ReplaceIfExists share their place.
    DWORD flags = rename_flags(posix);
    std::memcpy(storage.data(), &flags, posix ? sizeof flags : sizeof(BOOLEAN));
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    target.copy(rename->FileName, target.size());
    return SetFileInformationByHandle(handle, posix ? FILE_RENAME_INFO_EX : FileRenameInfo, rename,
                                      static_cast<DWORD>(size))
               ? ERROR_SUCCESS
               : GetLastError();
}

}  // namespace

DWORD attributes_kept(DWORD earlier)
{
    DWORD kept = earlier & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept;
}

DWORD rename_flags(bool posix)
{
    return posix ? FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS : TRUE;
}

DWORD rename_in_turn(const std::function<DWORD(bool posix)>& rename)
{
    DWORD error = rename(true);
    if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_INVALID_FUNCTION)
        error = rename(false);  // a system without it
    return error;
}

namespace {

bool held_by_another_program(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

// One try at the rename: the file is marked for deletion at every moment but
// the rename call itself, so that no ending of the program leaves it behind.
// Once the earlier file is gone, it stays unmarked: it is the only script.
DWORD rename_once(HANDLE handle, const std::wstring& target)
{
    DWORD error = mark_for_deletion(handle, false);
    if (error != ERROR_SUCCESS)
        return error;
    error = rename_in_turn([&](bool posix) { return rename_over(handle, target, posix); });
    if (error != ERROR_SUCCESS && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        mark_for_deletion(handle, true);
    return error;
}

// The new file takes the place of the target. Another program (another
// copy of this one, on a system without the rename that replaces an open
// file) may hold the earlier file open: the rename waits for it, saying so
// once, for a minute at the most.
DWORD put_in_place(HANDLE handle, const std::wstring& target)
{
    DWORD error = rename_once(handle, target);
    bool said = false;
    for (DWORD waited = 0; held_by_another_program(error) && waited < RENAME_WAIT_MS;
         waited += RENAME_RETRY_MS) {
        if (!said && waited >= RENAME_WAIT_SAID_MS) {
            report_error("waiting for another program to close " + utf8_from_utf16(target.c_str()));
            said = true;
        }
        Sleep(RENAME_RETRY_MS);
        error = rename_once(handle, target);
    }
    return error;
}

// The last part of `path`.
std::wstring last_part(const std::wstring& path)
{
    std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Another name for the file at `target`, at `backup`: a hard link, so that
// the file is whole under one name or the other at every moment. What is
// at `backup` already goes first when `replace` says so: the earlier file
// is still at `target` meanwhile, and nothing is left beside the backup
// however the program ends. A run beside this one that takes the name in
// between is outwaited by trying again.
FileError link_backup(const std::wstring& target, const std::wstring& backup, bool replace)
{
    constexpr int TRIES = 16;
    for (int tried = 0; tried < TRIES; ++tried) {
        if (CreateHardLinkW(backup.c_str(), target.c_str(), nullptr))
            return FileError{};
        DWORD error = GetLastError();
        if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED)
            return FileError{static_cast<int>(error), "the file system makes no hard links"};
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return failure(error);
        if (!replace)
            return FileError{NAME_TAKEN, error_text(static_cast<int>(error))};
        if (!DeleteFileW(backup.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            return failure(GetLastError());
    }
    return failure(ERROR_ALREADY_EXISTS);
}

// Windows takes the spaces and dots at a name's end away, and reads what
// follows a colon as a stream of the file: a suffix of those would name
// another file than its backup (the file itself, say).
bool keeps_suffix_on_windows(const std::string& suffix)
{
    return suffix.find(':') == std::string::npos && suffix.back() != ' ' && suffix.back() != '.';
}

class WindowsFileSteps : public FileSteps {
public:
    FileError resolve_target(const char* path) override
    {
        target_ = full_path(path);
        target_text_ = path;  // a backup beside it is named as the user named the file
        return result(check_target(target_, attributes_));
    }

    const std::string& target() const override { return target_text_; }
    bool replaces_earlier() const override { return attributes_ != INVALID_FILE_ATTRIBUTES; }
    std::string target_name() const override { return utf8_from_utf16(last_part(target_).c_str()); }

    std::vector<std::string> names_beginning(const std::string& prefix) override
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found;
        std::wstring pattern = folder_of(target_) + L"\\" + utf16_from_utf8(prefix) + L"*";
        HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(utf8_from_utf16(found.cFileName));
        while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    FileError check_name(const std::string& path) override
    {
        bool too_long = last_part(full_path(path)).size() > 255;
        return result(too_long ? ERROR_FILENAME_EXCED_RANGE : ERROR_SUCCESS);
    }

    bool keeps_suffix(const std::string& suffix) const override
    {
        return keeps_suffix_on_windows(suffix);
    }

    FileError keep_earlier_as(const std::string& path, bool replace) override
    {
        return link_backup(target_, full_path(path), replace);
    }

    // Each line end takes two bytes here.
    unsigned extra_bytes_per_line() const override { return 1; }

    std::uint64_t room() override { return room_in(folder_of(target_)); }

    FileError check_room(std::uint64_t bytes) override
    {
        return result(::check_room(folder_of(target_), bytes));
    }

    FileError open_new_file() override { return result(::open_new_file(target_, handle_)); }

    FileError keep_attributes() override
    {
        return result(attributes_ != INVALID_FILE_ATTRIBUTES
                          ? ::keep_attributes(handle_, attributes_)
                          : ERROR_SUCCESS);
    }

    FileError write_content(const ContentWriter& write) override
    {
        OutputBuffer buffer(reinterpret_cast<NativeFile>(handle_), 1 << 17, true);
        write(buffer);
        buffer.pubsync();
        return result(static_cast<DWORD>(buffer.error()));
    }

    FileError make_durable() override
    {
        return result(FlushFileBuffers(handle_) ? ERROR_SUCCESS : GetLastError());
    }

    FileError put_in_place() override { return result(::put_in_place(handle_, target_)); }

    // Reads the script back from the start through its own handle: another
    // program writing the same name meanwhile cannot change what this run
    // shows.
    void read_back(const BlockSink& read_back, char* block, std::size_t block_size) override
    {
        LARGE_INTEGER start = {};
        if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN))
            return;
        DWORD size = 0;
        DWORD piece = static_cast<DWORD>(block_size);
        while (ReadFile(handle_, block, piece, &size, nullptr) && size > 0)
            read_back(block, size);
    }

    // A file still marked for deletion goes now.
    void finish() override
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }

private:
    static FileError result(DWORD error)
    {
        return error == ERROR_SUCCESS ? FileError{} : failure(error);
    }

    std::wstring target_;
    std::string target_text_;
    DWORD attributes_ = INVALID_FILE_ATTRIBUTES;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

// Whether the file is flushed to disk is the recipe's to say.
std::unique_ptr<FileSteps> platform_file_steps(const WriteOptions&)
{
    return std::make_unique<WindowsFileSteps>();
}

// A script of the temporary files' form could be taken for a killed run's
// leftover by a later run writing the file it is named from.
bool is_temporary_name(const std::string& path)
{
    std::wstring name = last_part(full_path(path));
    std::size_t suffix = name.size() >= 4 ? name.size() - 4 : 0;
    std::size_t second = name.rfind(L'.', suffix == 0 ? 0 : suffix - 1);
    std::size_t first = second == std::wstring::npos || second == 0 ? std::wstring::npos
                                                                    : name.rfind(L'.', second - 1);
    return first != std::wstring::npos && first > 0 &&
           has_temporary_form(name, name.substr(0, first));
}

const char* temporary_name_form()
{
    return "NAME.PID.N.tmp";
}

// Windows names no descriptor by a path.
int own_descriptor(const std::string&)
{
    return -1;
}
