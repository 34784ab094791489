// The console layer on Windows: the console's own input modes, key events
// and text attributes, and a control handler for the ways out.

#include <windows.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "console/console.h"
#include "console/output_buffer.h"
#include "console_common.h"
#include "key_decoder.h"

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
    KeyDecoder menu_decoder;  // for the bytes of a pipe or a file
};
ConsoleState console;

}  // namespace

void set_mode(Mode mode)
{
    if (!shared.input_is_console || mode == console.mode)
        return;
    DWORD modes =
        shared.saved_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                      ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
    // Ctrl+C stays a signal in both modes.
    modes |= ENABLE_PROCESSED_INPUT;
    if (mode == MODE_LINES)
        modes |= ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    else
        modes |= ENABLE_WINDOW_INPUT;  // the menu is drawn again on a resize
    if (SetConsoleMode(shared.input, modes))
        console.mode = mode;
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
ReadResult read_console_line(char* data, std::size_t capacity, std::size_t& count)
{
    wchar_t units[CONSOLE_READ_UNITS];
    bool at_line_start = !console.line_open;
    DWORD size = 0;
    if (DWORD error = read_console_units(units, CONSOLE_READ_UNITS, size); error != 0) {
        input_buffer().end(static_cast<int>(error));
        return READ_END;
    }
    if (size == 0 || (at_line_start && units[0] == CTRL_Z))
        return READ_END;
    DWORD kept = 0;
    for (DWORD i = 0; i < size; ++i) {
        if (units[i] == L'\r' && i + 1 < size && units[i + 1] == L'\n')
            continue;
        units[kept++] = units[i];
    }
    int bytes = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(kept), data,
                                    static_cast<int>(capacity), nullptr, nullptr);
    count = bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
    return READ_DATA;
}

// The bytes of a pipe or a file, untranslated.
ReadResult read_bytes(char* data, std::size_t capacity, std::size_t& count)
{
    DWORD size = 0;
    if (!ReadFile(shared.input, data, static_cast<DWORD>(capacity), &size, nullptr)) {
        DWORD error = GetLastError();
        bool at_end = error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
        input_buffer().end(at_end ? 0 : static_cast<int>(error));
        return READ_END;
    }
    if (size == 0) {
        input_buffer().end();
        return READ_END;
    }
    count = size;
    return READ_DATA;
}

}  // namespace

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

ReadResult read_input(char* data, std::size_t capacity, std::size_t& count, Mode mode, long long)
{
    if (!shared.input_is_console)
        return read_bytes(data, capacity, count);
    set_mode(mode);
    return read_console_line(data, capacity, count);
}

namespace {

bool is_modifier(WORD key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
           key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

enum ConsoleInput { INPUT_KEY_DOWN, INPUT_RESIZED, INPUT_FAILED };

// Blocks until a key goes down at the console or its buffer is resized;
// key-ups, mouse, focus and menu events are dropped.
ConsoleInput next_key_down(WORD& key)
{
    set_mode(MODE_KEYS);
    console_flush();
    for (;;) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (!ReadConsoleInputW(shared.input, &record, 1, &count)) {
            input_buffer().end(static_cast<int>(GetLastError()));
            return INPUT_FAILED;
        }
        if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
            key = record.Event.KeyEvent.wVirtualKeyCode;
            return INPUT_KEY_DOWN;
        }
        if (count == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT)
            return INPUT_RESIZED;
    }
}

Key key_of(WORD virtual_key)
{
    if (virtual_key == VK_UP)
        return KEY_UP;
    if (virtual_key == VK_DOWN)
        return KEY_DOWN;
    if (virtual_key == VK_BACK)
        return KEY_BACK;
    if (virtual_key == VK_HOME)
        return KEY_HOME;
    if (virtual_key == VK_END)
        return KEY_END;
    if (virtual_key == VK_PRIOR)
        return KEY_PAGE_UP;
    if (virtual_key == VK_NEXT)
        return KEY_PAGE_DOWN;
    return KEY_OTHER;
}

// The next key from the bytes of a pipe or a file; KEY_NONE at their end.
Key next_byte_key()
{
    while (true) {
        if (input_buffer().empty() && input_buffer().fill(MODE_KEYS) != READ_DATA)
            return KEY_NONE;
        Key key = decode_key(console.menu_decoder,
                             static_cast<unsigned char>(input_buffer().sbumpc()), 0);
        if (key != KEY_NONE)
            return key;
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
    return current_display() == DISPLAY_COLOUR ? ATTR_NORMAL : shared.saved_attribute;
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

// Text ends its lines with carriage return and line feed, as a Windows
// console program's text does.
OutputBuffer& output_buffer()
{
    static OutputBuffer buffer(reinterpret_cast<NativeFile>(GetStdHandle(STD_OUTPUT_HANDLE)),
                               1 << 16, true);
    return buffer;
}

const char* native_help_switch()
{
    return "/?";
}

void prepare_plain_output() {}

void prepare_process() {}

bool plain_output_is_terminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool input_is_interactive()
{
    return shared.input_is_console;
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

void console_start()
{
    shared.input = GetStdHandle(STD_INPUT_HANDLE);
    shared.output = GetStdHandle(STD_OUTPUT_HANDLE);
    attach_streams();
    shared.input_is_console = GetConsoleMode(shared.input, &shared.saved_input_mode) != 0;
    shared.output_is_console = GetConsoleMode(shared.output, &shared.saved_output_mode) != 0;
    if (shared.output_is_console)
        SetConsoleMode(shared.output, shared.saved_output_mode | ENABLE_PROCESSED_OUTPUT |
                                          ENABLE_WRAP_AT_EOL_OUTPUT);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (shared.output_is_console && GetConsoleScreenBufferInfo(shared.output, &screen))
        shared.saved_attribute = screen.wAttributes;
    console_saved = true;
    set_display(shared.output_is_console ? terminal_display(true) : DISPLAY_PLAIN);
    Hstd = shared.output;
}

void apply_colour(ConsoleHandle handle, int attribute)
{
    console_flush();  // the text so far keeps the colour it was written in
    WORD shown = attribute == ATTR_REVERSE  ? reversed(normal_attribute())
                 : attribute == ATTR_NORMAL ? normal_attribute()
                                            : static_cast<WORD>(attribute);
    SetConsoleTextAttribute(static_cast<HANDLE>(handle), shown);
}

int console_rows()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!clearing_on() || !GetConsoleScreenBufferInfo(shared.output, &screen))
        return 0;
    return screen.srWindow.Bottom - screen.srWindow.Top + 1;
}

void clear_console()
{
    if (!clearing_on())
        return;
    console_flush();
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (GetConsoleScreenBufferInfo(shared.output, &screen))
        fill_screen(screen);
}

void pause_console()
{
    std::cout << PAUSE_PROMPT;
    if (!shared.input_is_console) {
        std::cout << '\n';
        return;
    }
    // Only a key pressed after the prompt counts: drop what came before.
    input_buffer().drop();
    set_mode(MODE_KEYS);
    FlushConsoleInputBuffer(shared.input);
    // A modifier alone is no key, and a resize leaves the prompt as it is.
    WORD key = 0;
    ConsoleInput input = INPUT_RESIZED;
    while (input == INPUT_RESIZED || (input == INPUT_KEY_DOWN && is_modifier(key)))
        input = next_key_down(key);
    std::cout << '\n';
}

ConsoleEvent next_menu_key(Key& key)
{
    discard_input();  // the rest of a typed line is no key
    if (!shared.input_is_console) {
        key = next_byte_key();
        return key == KEY_NONE ? EVENT_END : EVENT_PASS;
    }
    WORD virtual_key = 0;
    ConsoleInput input = input_buffer().ended() ? INPUT_FAILED : next_key_down(virtual_key);
    if (input == INPUT_FAILED)
        return EVENT_END;
    if (input == INPUT_RESIZED)
        return EVENT_REDRAW;
    key = key_of(virtual_key);
    return EVENT_PASS;
}

std::string error_text(int code)
{
    char* text = nullptr;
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
