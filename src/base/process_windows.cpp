/*
 * Gives the system's message for an error code without its line end, or the bare number when there
 * is none.
 */
#include <windows.h>

#include <string>

#include "base/error_report.h"
#include "base/process.h"

void prepare_process() {}

const char* native_help_switch()
{
    return "/?";
}

std::string error_text(int code)
{
    char* text = nullptr;
    // The system allocates the text, so LocalFree must release it; on failure the pointer stays
    // null, which LocalFree accepts.
    DWORD size = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = size > 0 ? std::string(text, size) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}
