// The console layer on Windows: the console's own input modes, key events
// and text attributes, and a control handler for the ways out.

#include <windows.h>

#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "console/console.h"
#include "console/console_common.h"
#include "console/key_decoder.h"
#include "console/output_buffer.h"

namespace {

enum Mode { MODE_UNSET, MODE_LINES, MODE_KEYS };
enum ReadResult { READ_DATA, READ_END };

constexpr DWORD EXIT_BY_CTRL_C = 0xC000013A;  // how a console program ended by Ctrl+C exits
constexpr char CTRL_Z = 0x1a;

HANDLE input_handle = INVALID_HANDLE_VALUE;
HANDLE output_handle = INVALID_HANDLE_VALUE;
bool input_is_console = false;
bool output_is_console = false;
DWORD saved_input_mode = 0;
DWORD saved_output_mode = 0;
Mode console_mode = MODE_UNSET;
bool input_ended = false;
int input_error = 0;
KeyDecoder menu_decoder;  // for the bytes of a pipe or a file
const char* volatile cleanup_file = nullptr;

// Text ends its lines with carriage return and line feed, as a Windows
// console program's text does.
OutputBuffer& output_buffer()
{
    static OutputBuffer buffer(reinterpret_cast<NativeFile>(GetStdHandle(STD_OUTPUT_HANDLE)),
                               1 << 16, true);
    return buffer;
}

// The one buffer over standard input: lines typed at the console, or the
// bytes of a pipe or a file as they are. It remembers in which mode its
// bytes were read, so that the rest of a typed line can be told from keys.
class InputBuffer : public std::streambuf {
public:
    ReadResult fill(Mode mode);
    bool empty() const { return gptr() == egptr(); }
    Mode filled_in() const { return filled_in_; }
    void drop() { setg(data_, data_, data_); }

protected:
    int_type underflow() override;

private:
    ReadResult read_console_line();
    ReadResult read_bytes();

    char data_[4096] = {};
    Mode filled_in_ = MODE_UNSET;
};

InputBuffer input_buffer;

void set_mode(Mode mode)
{
    if (!input_is_console || mode == console_mode)
        return;
    DWORD modes = saved_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                         ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
    // Ctrl+C stays a signal in both modes.
    modes |= ENABLE_PROCESSED_INPUT;
    if (mode == MODE_LINES)
        modes |= ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    if (SetConsoleMode(input_handle, modes))
        console_mode = mode;
}

// A typed line, with the console's line end made a line feed. Ctrl+Z at the
// start of a line is the end of input for that read only.
ReadResult InputBuffer::read_console_line()
{
    DWORD count = 0;
    if (!ReadConsoleA(input_handle, data_, sizeof data_, &count, nullptr)) {
        input_error = static_cast<int>(GetLastError());
        input_ended = true;
        return READ_END;
    }
    if (count == 0 || data_[0] == CTRL_Z)
        return READ_END;
    DWORD kept = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (data_[i] == '\r' && i + 1 < count && data_[i + 1] == '\n')
            continue;
        data_[kept++] = data_[i];
    }
    setg(data_, data_, data_ + kept);
    filled_in_ = MODE_LINES;
    return READ_DATA;
}

// The bytes of a pipe or a file, untranslated.
ReadResult InputBuffer::read_bytes()
{
    DWORD count = 0;
    if (!ReadFile(input_handle, data_, sizeof data_, &count, nullptr)) {
        DWORD error = GetLastError();
        if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF)
            input_error = static_cast<int>(error);
        input_ended = true;
        return READ_END;
    }
    if (count == 0) {
        input_ended = true;
        return READ_END;
    }
    setg(data_, data_, data_ + count);
    filled_in_ = MODE_LINES;
    return READ_DATA;
}

ReadResult InputBuffer::fill(Mode mode)
{
    console_flush();
    if (input_ended)
        return READ_END;
    if (!input_is_console)
        return read_bytes();
    set_mode(mode);
    return read_console_line();
}

InputBuffer::int_type InputBuffer::underflow()
{
    if (fill(MODE_LINES) != READ_DATA)
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

bool is_modifier(WORD key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
           key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

// Blocks until a key goes down at the console; key-ups, mouse, focus and
// window events are dropped. False when the console input has failed.
bool next_key_down(WORD& key)
{
    console_flush();
    set_mode(MODE_KEYS);
    for (;;) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (!ReadConsoleInputW(input_handle, &record, 1, &count)) {
            input_error = static_cast<int>(GetLastError());
            input_ended = true;
            return false;
        }
        if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
            key = record.Event.KeyEvent.wVirtualKeyCode;
            return true;
        }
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
    return KEY_OTHER;
}

// The next key from the bytes of a pipe or a file; KEY_NONE at their end.
Key next_byte_key()
{
    while (true) {
        if (input_buffer.empty() && input_buffer.fill(MODE_KEYS) != READ_DATA)
            return KEY_NONE;
        Key key = decode_key(menu_decoder, static_cast<unsigned char>(input_buffer.sbumpc()), 0);
        if (key != KEY_NONE)
            return key;
    }
}

// Gives the console back: its modes and the normal colour. Safe to call
// twice, and from the control handler's thread.
void restore_console()
{
    if (input_is_console)
        SetConsoleMode(input_handle, saved_input_mode);
    if (output_is_console) {
        SetConsoleMode(output_handle, saved_output_mode);
        SetConsoleTextAttribute(output_handle, ATTR_NORMAL);
    }
}

BOOL WINAPI on_console_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
        event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
        return FALSE;
    restore_console();
    if (const char* path = cleanup_file)
        DeleteFileA(path);
    // Ends at once, as Ctrl+C ends a console program, without running the
    // program's own clean-up on this thread.
    TerminateProcess(GetCurrentProcess(), EXIT_BY_CTRL_C);
    return TRUE;
}

void fill_screen(const CONSOLE_SCREEN_BUFFER_INFO& screen)
{
    COORD top_left = {0, 0};
    DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterA(output_handle, ' ', cells, top_left, &done);
    FillConsoleOutputAttribute(output_handle, ATTR_NORMAL, cells, top_left, &done);
    SetConsoleCursorPosition(output_handle, top_left);
}

}  // namespace

ConsoleHandle console_start()
{
    input_handle = GetStdHandle(STD_INPUT_HANDLE);
    output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    std::cout.rdbuf(&output_buffer());
    std::cin.rdbuf(&input_buffer);
    input_is_console = GetConsoleMode(input_handle, &saved_input_mode) != 0;
    output_is_console = GetConsoleMode(output_handle, &saved_output_mode) != 0;
    if (output_is_console)
        SetConsoleMode(output_handle,
                       saved_output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    console_set_control(output_is_console, !no_color_asked());
    SetConsoleCtrlHandler(on_console_event, TRUE);
    return output_handle;
}

void apply_colour(ConsoleHandle console, int attribute)
{
    console_flush();  // the text so far keeps the colour it was written in
    SetConsoleTextAttribute(static_cast<HANDLE>(console), static_cast<WORD>(attribute));
}

void clear_console()
{
    if (!clearing_on())
        return;
    console_flush();
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (GetConsoleScreenBufferInfo(output_handle, &screen))
        fill_screen(screen);
}

void pause_console()
{
    std::cout << PAUSE_PROMPT;
    if (!input_is_console) {
        std::cout << '\n';
        return;
    }
    // Only a key pressed after the prompt counts: drop what came before.
    input_buffer.drop();
    set_mode(MODE_KEYS);
    FlushConsoleInputBuffer(input_handle);
    WORD key = 0;
    while (next_key_down(key) && is_modifier(key)) {
    }
    std::cout << '\n';
}

ConsoleEvent next_menu_key(Key& key)
{
    discard_input();  // the rest of a typed line is no key
    if (!input_is_console) {
        key = next_byte_key();
        return key == KEY_NONE ? EVENT_END : EVENT_PASS;
    }
    WORD virtual_key = 0;
    if (input_ended || !next_key_down(virtual_key))
        return EVENT_END;
    key = key_of(virtual_key);
    return EVENT_PASS;
}

bool output_failed()
{
    return output_buffer().error() != 0;
}

void discard_input()
{
    if (input_is_console && input_buffer.filled_in() == MODE_LINES)
        input_buffer.drop();
}

void set_cleanup_file(const char* path)
{
    cleanup_file = path;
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

int console_finish()
{
    console_flush();
    restore_console();
    int output_error = output_buffer().error();
    std::cout.rdbuf(nullptr);
    std::cin.rdbuf(nullptr);
    return report_failures(input_error, output_error);
}
