/*
 * Writes bytes to a file or pipe as they are, but sends console text as UTF-16. write_native
 * chooses on each call by asking for the console mode, which fails for a handle that is no
 * console. A character split between two console writes is held until its other bytes come.
 */
#include <windows.h>

#include <cstddef>
#include <string>

#include "base/output_buffer.h"
#include "base/plain_output.h"
#include "base/visible_text.h"

namespace {

DWORD write_bytes(HANDLE handle, const char* data, std::size_t size)
{
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger data goes in pieces of at most 1 GiB.
        DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle, data, piece, &written, nullptr))
            return GetLastError();
        data += written;
        size -= written;
    }
    return ERROR_SUCCESS;
}

// Text for the console goes as UTF-16, so that any character shows right
// whatever the console's code page.
DWORD write_to_console(HANDLE handle, const char* data, std::size_t size)
{
    static std::string held;  // the first bytes of a character cut by the last write
    // A block may end inside a character: after E2 82 those two bytes wait in `held`, and AC at
    // the start of the next block completes U+20AC. All console handles share `held`.
    std::string text = held + std::string(data, size);
    std::size_t cut = cut_character_length(text);
    held = text.substr(text.size() - cut);
    text.resize(text.size() - cut);
    // MultiByteToWideChar fails for a length of 0, so a block that is held whole ends here as a
    // success.
    if (text.empty())
        return ERROR_SUCCESS;
    // The first call only counts the UTF-16 units; the second fills the string.
    int units =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    const wchar_t* next = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, next, left, &written, nullptr))
            return GetLastError();
        next += written;
        left -= written;
    }
    return ERROR_SUCCESS;
}

}  // namespace

bool write_native(NativeFile file, const char* data, std::size_t size, int& error)
{
    HANDLE handle = reinterpret_cast<HANDLE>(file);
    DWORD mode = 0;
    DWORD result = GetConsoleMode(handle, &mode) ? write_to_console(handle, data, size)
                                                 : write_bytes(handle, data, size);
    if (result != ERROR_SUCCESS)
        error = static_cast<int>(result);
    return result == ERROR_SUCCESS;
}

// Text ends its lines with carriage return and line feed, as a Windows
// console program's text does.
const bool TEXT_ENDS_LINES_CRLF = true;

OutputBuffer& standard_output()
{
    static OutputBuffer buffer(reinterpret_cast<NativeFile>(GetStdHandle(STD_OUTPUT_HANDLE)),
                               1 << 16, TEXT_ENDS_LINES_CRLF);
    return buffer;
}

bool plain_output_is_terminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// Both must be consoles, one to give the answers and the other to show the questions.
bool questions_may_go_to_standard_error()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

NativeFile questions_to_standard_error()
{
    // The first handle must be read before it is replaced. standard_output() takes its handle when
    // first called, so a buffer made after this writes to standard error.
    HANDLE script = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    return reinterpret_cast<NativeFile>(script);
}

void prepare_plain_output() {}
