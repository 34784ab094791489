// The console layer on Windows: the console's own input modes, key events
// and text attributes, and a control handler for the ways out.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "base/line_ends.h"
#include "base/utf16_windows.h"
#include "console/console.h"
#include "console_modes_windows.h"
#include "console_platform.h"

namespace {

constexpr DWORD EXIT_BY_CTRL_C = 0xC000013A;  // how a console program ended by Ctrl+C exits
constexpr wchar_t CTRL_Z = 0x1a;
// UTF-16 units read from the console at a time: each makes at most three
// bytes of UTF-8 in the input buffer.
constexpr DWORD CONSOLE_READ_UNITS = 1024;

// What the control handler's thread reads: set once at start, before
// `console_saved` says so, and never changed afterwards.
struct HandlerShared {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    bool input_is_console = false;
    bool output_is_console = false;
    DWORD saved_input_mode = 0;
    DWORD saved_output_mode = 0;
    WORD saved_attribute = ATTR_NORMAL;  // the console's colours before the program
};
HandlerShared shared;
std::atomic<bool> console_saved{false};

struct ConsoleState {
    Mode mode = MODE_UNSET;
    bool line_open = false;  // the console holds more of the line last read
    wchar_t held_surrogate = 0;
    bool colour_on = false;  // the menu's colours are shown, not the console's own
};
ConsoleState console;

}  // namespace

void set_mode(Mode mode)
{
    if (!shared.input_is_console || mode == console.mode)
        return;
    if (SetConsoleMode(shared.input,
                       console_input_mode(shared.saved_input_mode, mode == MODE_LINES)))
        console.mode = mode;
}

DWORD console_input_mode(DWORD saved, bool lines)
{
    DWORD modes = saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                              ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
    modes |= ENABLE_PROCESSED_INPUT;
    if (lines)
        modes |= ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    else
        modes |= ENABLE_WINDOW_INPUT;  // the menu is drawn again on a resize
    return modes;
}

namespace {

// Reads what the console holds of the line being typed, as UTF-16 (so that
// any character comes through, whatever the console's code page), and
// notes whether the line goes on beyond it.
DWORD read_console_units(wchar_t* units, DWORD room, DWORD& size)
{
    DWORD start = 0;
    if (console.held_surrogate != 0) {  // the first half of a character cut by the last read
        units[start++] = console.held_surrogate;
        console.held_surrogate = 0;
    }
    DWORD read = 0;
    if (!ReadConsoleW(shared.input, units + start, room - start, &read, nullptr))
        return GetLastError();
    size = start + read;
    console.line_open = size > 0 && units[size - 1] != L'\n';
    if (console.line_open && IS_HIGH_SURROGATE(units[size - 1]))
        console.held_surrogate = units[--size];
    return ERROR_SUCCESS;
}

// A typed line, in UTF-8, with the console's line end made a line feed.
// Ctrl+Z at the start of a line is the end of input for that read only.
ReadResult read_console_line(char* data, std::size_t capacity, std::size_t& count, int& error)
{
    wchar_t units[CONSOLE_READ_UNITS];
    bool at_line_start = !console.line_open;
    DWORD size = 0;
    if (DWORD failure = read_console_units(units, CONSOLE_READ_UNITS, size); failure != 0) {
        error = static_cast<int>(failure);
        return READ_CLOSED;
    }
    if (size == 0 || (at_line_start && units[0] == CTRL_Z))
        return READ_END;
    std::size_t kept = join_line_ends(units, size);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(kept), data,
                                    static_cast<int>(capacity), nullptr, nullptr);
    count = bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
    return READ_DATA;
}

// The bytes of a pipe or a file, untranslated.
ReadResult read_bytes(char* data, std::size_t capacity, std::size_t& count, int& error)
{
    DWORD size = 0;
    if (!ReadFile(shared.input, data, static_cast<DWORD>(capacity), &size, nullptr)) {
        DWORD failure = GetLastError();
        bool at_end = failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF;
        error = at_end ? 0 : static_cast<int>(failure);
        return READ_CLOSED;
    }
    if (size == 0)
        return READ_CLOSED;
    count = size;
    return READ_DATA;
}

}  // namespace

EndOfInputKey end_of_input_key()
{
    return {0x1A, true};  // Ctrl+Z, then Enter
}

void drop_rest_of_line()
{
    if (!shared.input_is_console)
        return;
    set_mode(MODE_LINES);  // the rest is the line input's
    wchar_t units[CONSOLE_READ_UNITS];
    DWORD size = 0;
    while (console.line_open && read_console_units(units, CONSOLE_READ_UNITS, size) == 0) {
    }
    console.line_open = false;
    console.held_surrogate = 0;
}

namespace {

// Blocks until a key goes down at the console (a modifier alone is none) or
// its buffer is resized; key-ups, mouse, focus and menu events are dropped.
ReadResult read_console_key(char* data, std::size_t capacity, std::size_t& count, int& error)
{
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(shared.input, &record, 1, &read)) {
            error = static_cast<int>(GetLastError());
            return READ_CLOSED;
        }
        if (read == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT)
            return READ_RESIZED;
        if (read != 1 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown ||
            is_modifier_key(record.Event.KeyEvent.wVirtualKeyCode))
            continue;
        std::string bytes = console_key_bytes(record.Event.KeyEvent.wVirtualKeyCode,
                                              record.Event.KeyEvent.uChar.UnicodeChar);
        count = std::min(bytes.size(), capacity);
        std::memcpy(data, bytes.data(), count);
        return READ_DATA;
    }
}

BOOL WINAPI on_console_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
        event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
        return FALSE;
    restore_console();
    // Ends at once, as Ctrl+C ends a console program, without running the
    // program's own clean-up on this thread.
    TerminateProcess(GetCurrentProcess(), EXIT_BY_CTRL_C);
    return TRUE;
}

// The attribute of normal text: the menu's light grey on black where colour
// is on, else the console's own colours, which the program then leaves alone.
WORD normal_attribute()
{
    return text_attribute(console.colour_on, shared.saved_attribute);
}

// Reverse video as the normal colours swapped: not every console draws
// COMMON_LVB_REVERSE_VIDEO (Wine's does not), but every one draws these.
WORD reversed(WORD attribute)
{
    return static_cast<WORD>(((attribute & 0x0f) << 4) | ((attribute & 0xf0) >> 4));
}

// Set before anything else, so that Ctrl+C ends the program as it should
// from its first moment.
struct ControlHandler {
    ControlHandler() { SetConsoleCtrlHandler(on_console_event, TRUE); }
};
const ControlHandler control_handler;

void fill_screen(const CONSOLE_SCREEN_BUFFER_INFO& screen)
{
    COORD top_left = {0, 0};
    DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterA(shared.output, ' ', cells, top_left, &done);
    FillConsoleOutputAttribute(shared.output, normal_attribute(), cells, top_left, &done);
    SetConsoleCursorPosition(shared.output, top_left);
}

}  // namespace

void move_up_rows(int rows_up)
{
    CONSOLE_SCREEN_BUFFER_INFO information;
    if (!GetConsoleScreenBufferInfo(shared.output, &information))
        return;
    COORD start = {0, static_cast<SHORT>(std::max(0, information.dwCursorPosition.Y - rows_up))};
    SetConsoleCursorPosition(shared.output, start);
}

ReadResult read_input(char* data, std::size_t capacity, std::size_t& count, Mode mode, long long,
                      int& error)
{
    if (!shared.input_is_console)
        return read_bytes(data, capacity, count, error);
    set_mode(mode);
    if (mode == MODE_KEYS)
        return read_console_key(data, capacity, count, error);
    return read_console_line(data, capacity, count, error);
}

// A key's bytes come in one read.
long long key_clock_ms()
{
    return 0;
}

void drop_typed_ahead()
{
    if (shared.input_is_console)
        FlushConsoleInputBuffer(shared.input);
}

// Gives the console back: its modes and its colours. Safe to call twice,
// and from the control handler's thread.
void restore_console()
{
    if (!console_saved)
        return;
    if (shared.input_is_console)
        SetConsoleMode(shared.input, shared.saved_input_mode);
    if (shared.output_is_console) {
        SetConsoleMode(shared.output, shared.saved_output_mode);
        SetConsoleTextAttribute(shared.output, shared.saved_attribute);
    }
}

ConsoleFacts start_platform_console()
{
    shared.input = GetStdHandle(STD_INPUT_HANDLE);
    shared.output = GetStdHandle(STD_OUTPUT_HANDLE);
    shared.input_is_console = GetConsoleMode(shared.input, &shared.saved_input_mode) != 0;
    shared.output_is_console = GetConsoleMode(shared.output, &shared.saved_output_mode) != 0;
    if (shared.output_is_console)
        SetConsoleMode(shared.output, shared.saved_output_mode | ENABLE_PROCESSED_OUTPUT |
                                          ENABLE_WRAP_AT_EOL_OUTPUT);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (shared.output_is_console && GetConsoleScreenBufferInfo(shared.output, &screen))
        shared.saved_attribute = screen.wAttributes;
    console_saved = true;
    ConsoleFacts facts;
    facts.output = shared.output;
    facts.input_is_terminal = shared.input_is_console;
    facts.screen = shared.output_is_console ? SCREEN_COLOUR : SCREEN_NONE;
    return facts;
}

// Attributes and clearing are calls on the console.
const bool ATTRIBUTES_IN_TEXT = false;

void apply_colour(ConsoleHandle handle, int attribute, bool colour_on)
{
    console.colour_on = colour_on;
    WORD shown = attribute == ATTR_REVERSE  ? reversed(normal_attribute())
                 : attribute == ATTR_NORMAL ? normal_attribute()
                                            : static_cast<WORD>(attribute);
    SetConsoleTextAttribute(static_cast<HANDLE>(handle), shown);
}

int screen_rows()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(shared.output, &screen))
        return 0;
    return window_rows(screen.srWindow);
}

int screen_columns()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(shared.output, &screen))
        return 0;
    return window_columns(screen.srWindow);
}

void wipe_screen(bool colour_on)
{
    console.colour_on = colour_on;
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (GetConsoleScreenBufferInfo(shared.output, &screen))
        fill_screen(screen);
}

bool is_modifier_key(WORD key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
           key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

// The bytes a terminal sends for the key (typing `typed`), as the key
// decoder reads them: the character typed, or the key's sequence. A console
// tells the Escape key itself, which a terminal tells only by the time after
// it: it comes numbered, as xterm numbers it. The numeric keypad's keys and
// any other key that types no text come by their virtual-key codes, as
// Windows's own terminal passes console keys on; a key that types a control
// character, and a key of the layout's own characters that types none yet
// (a dead key, VK_OEM_1 and after), is one byte that stands for no key.
std::string console_key_bytes(WORD virtual_key, wchar_t typed)
{
    if (virtual_key == VK_ESCAPE)
        return "\x1b[27~";
    if (virtual_key == VK_RETURN)
        return "\r";
    if (typed == 0x04 || typed == 0x1A)  // Ctrl+D, Ctrl+Z: the end of input where one is asked
        return std::string(1, static_cast<char>(typed));
    std::string by_code = "\x1b[" + std::to_string(virtual_key) + ";0;0;1;0;1_";
    if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_DIVIDE)
        return by_code;
    if (typed >= L' ' && typed != 0x7f && (typed < 0xD800 || typed > 0xDFFF)) {
        wchar_t text[2] = {typed, L'\0'};
        return utf8_from_utf16(text);
    }
    switch (virtual_key) {
    case VK_UP:
        return "\x1b[A";
    case VK_DOWN:
        return "\x1b[B";
    case VK_BACK:
        return "\x7f";
    case VK_HOME:
        return "\x1b[H";
    case VK_END:
        return "\x1b[F";
    case VK_PRIOR:
        return "\x1b[5~";
    case VK_NEXT:
        return "\x1b[6~";
    default:
        return typed == 0 && virtual_key > 0 && virtual_key < VK_OEM_1 ? by_code : "\x01";
    }
}

int window_columns(const SMALL_RECT& window)
{
    return window.Right - window.Left + 1;
}

int window_rows(const SMALL_RECT& window)
{
    return window.Bottom - window.Top + 1;
}

WORD text_attribute(bool colour_on, WORD saved)
{
    return colour_on ? static_cast<WORD>(ATTR_NORMAL) : saved;
}
