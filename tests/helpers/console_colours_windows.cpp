// Runs a program in this console and reports the console's text attribute
// and input mode after it, as the next program in that console would find
// them. Ctrl+C ends the program, not this helper.
// Usage: console_colours.exe ATTRIBUTE PROGRAM
//   sets the attribute (hexadecimal, for example 1f), runs PROGRAM, then
//   writes "attribute after: XX" and "input mode before: XXXX, after: XXXX"
//   and ends with the program's exit code.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

BOOL WINAPI outlive_ctrl_c(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode_before = 0;
    GetConsoleMode(input, &mode_before);
    SetConsoleTextAttribute(output, static_cast<WORD>(std::strtoul(argv[1], nullptr, 16)));
    SetConsoleCtrlHandler(outlive_ctrl_c, TRUE);
    std::string command = std::string("\"") + argv[2] + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return 3;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    GetConsoleScreenBufferInfo(output, &screen);
    std::printf("attribute after: %02x\n", static_cast<unsigned>(screen.wAttributes));
    DWORD mode_after = 0;
    GetConsoleMode(input, &mode_after);
    std::printf("input mode before: %04lx, after: %04lx\n", static_cast<unsigned long>(mode_before),
                static_cast<unsigned long>(mode_after));
    std::fflush(stdout);
    return static_cast<int>(status);
}
