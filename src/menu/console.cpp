#include "menu/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "menu/fd_output.h"

namespace {

enum Mode { MODE_UNSET, MODE_LINES, MODE_KEYS };
enum ReadResult { READ_DATA, READ_END, READ_RESUMED };

constexpr char PAUSE_PROMPT[] = "Press any key to continue . . .";
constexpr int ESCAPE_WAIT_MS = 50;  // how long the rest of an escape sequence may take

// What the signal handlers read; set before any handler is installed.
struct termios saved_modes;
volatile sig_atomic_t have_saved_modes = 0;
volatile sig_atomic_t colour_on = 0;
volatile sig_atomic_t resumed = 0;

bool input_is_terminal = false;
bool control_on = false;
Mode terminal_mode = MODE_UNSET;
int current_attribute = ATTR_NORMAL;
bool redraw_wanted = false;
Key pass_key = KEY_NONE;
KeyDecoder menu_decoder;

FdOutput output_buffer(STDOUT_FILENO);

// The one buffer over standard input. It remembers in which mode its bytes
// were read, so that the rest of a typed line can be told from keys.
class InputBuffer : public std::streambuf {
public:
    ReadResult fill(Mode mode);
    bool empty() const { return gptr() == egptr(); }
    Mode filled_in() const { return filled_in_; }
    void drop() { setg(data_, data_, data_); }

protected:
    int_type underflow() override;

private:
    char data_[4096] = {};
    Mode filled_in_ = MODE_UNSET;
};

InputBuffer input_buffer;

void write_raw(const char* text)
{
    ssize_t ignored = ::write(STDOUT_FILENO, text, std::strlen(text));
    (void)ignored;
}

struct termios modes_for(Mode mode)
{
    struct termios modes = saved_modes;
    if (mode == MODE_KEYS) {
        // Byte by byte without echo; signals and output processing stay on.
        modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
    } else {
        modes.c_lflag |= ICANON | ECHO;
    }
    return modes;
}

// Keeps typed-ahead bytes, except when leaving line mode: what is still queued
// then belongs to a typed line, not to the keys that follow.
void set_mode(Mode mode, bool force = false)
{
    if (!input_is_terminal || (mode == terminal_mode && !force))
        return;
    int when = (terminal_mode == MODE_LINES && mode == MODE_KEYS) ? TCSAFLUSH : TCSANOW;
    struct termios modes = modes_for(mode);
    tcsetattr(STDIN_FILENO, when, &modes);
    terminal_mode = mode;
}

[[noreturn]] void end_program()
{
    console_flush();
    restore_terminal();
    // The buffers are statics of this file: detach the streams before exit
    // runs the destructors.
    std::cout.rdbuf(nullptr);
    std::cin.rdbuf(nullptr);
    std::exit(0);
}

// After fg: the shell may have changed the modes, and the colour was reset.
void handle_resume()
{
    resumed = 0;
    set_mode(terminal_mode, true);
    current_attribute = -1;
}

ReadResult InputBuffer::fill(Mode mode)
{
    console_flush();
    set_mode(mode);
    for (;;) {
        ssize_t count = ::read(STDIN_FILENO, data_, sizeof data_);
        if (count > 0) {
            setg(data_, data_, data_ + count);
            filled_in_ = mode;
            return READ_DATA;
        }
        if (count < 0 && errno == EINTR) {
            if (resumed == 0)
                continue;
            handle_resume();
            if (mode == MODE_KEYS)
                return READ_RESUMED;
            continue;
        }
        if (count < 0 && errno == EIO)  // the terminal hung up
            end_program();
        // In key mode a terminal read returns nothing only after a hang-up.
        if (input_is_terminal && mode == MODE_KEYS)
            end_program();
        return READ_END;
    }
}

InputBuffer::int_type InputBuffer::underflow()
{
    if (fill(MODE_LINES) != READ_DATA)
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

// The next byte for the key reader, or -1 at end of input, or -2 after a
// resume.
int next_key_byte()
{
    discard_input();
    while (input_buffer.empty()) {
        ReadResult result = input_buffer.fill(MODE_KEYS);
        if (result == READ_END)
            return -1;
        if (result == READ_RESUMED)
            return -2;
    }
    return input_buffer.sbumpc();
}

bool more_input_within(int milliseconds)
{
    if (!input_buffer.empty())
        return true;
    struct pollfd request = {STDIN_FILENO, POLLIN, 0};
    return ::poll(&request, 1, milliseconds) > 0;
}

void wait_for_pause_key()
{
    KeyDecoder decoder;
    for (;;) {
        if (key_pending(decoder) && !more_input_within(ESCAPE_WAIT_MS))
            return;  // a lone Escape
        int byte = next_key_byte();
        if (byte == -1)
            end_program();
        if (byte >= 0 && decode_key(decoder, static_cast<unsigned char>(byte)) != KEY_NONE)
            return;
    }
}

extern "C" void on_fatal_signal(int signal_number)
{
    restore_terminal();
    // The handler was reset on entry: raised again, the signal takes its
    // default action once this handler returns.
    (void)raise(signal_number);
}

// sigaction rather than signal(), which would turn SA_RESTART on.
void set_handler(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    // A restore that races with the shell taking the terminal back must not
    // stop the process halfway through its handler.
    sigaddset(&action.sa_mask, SIGTTOU);
    (void)sigaction(signal_number, &action, nullptr);
}

extern "C" void on_stop_signal(int)
{
    int saved_errno = errno;
    restore_terminal();
    set_handler(SIGTSTP, SIG_DFL, 0);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    (void)sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    (void)kill(getpid(), SIGTSTP);  // stops here until fg
    set_handler(SIGTSTP, on_stop_signal, 0);
    resumed = 1;
    errno = saved_errno;
}

extern "C" void on_continue_signal(int)
{
    resumed = 1;
}

// Installs a handler without SA_RESTART, so a blocked read returns; a signal
// that was ignored when the program started stays ignored.
void install_handler(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction current {};
    bool ignored =
        sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
    if (!ignored)
        set_handler(signal_number, handler, flags);
}

void install_signal_handlers()
{
    const int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV,
                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT, SIGTRAP, SIGSYS};
    for (int signal_number : fatal_signals)
        install_handler(signal_number, on_fatal_signal, SA_RESETHAND);
    install_handler(SIGTSTP, on_stop_signal, 0);
    install_handler(SIGCONT, on_continue_signal, 0);
    // A file size limit is reported as a failed write, not by being killed.
    set_handler(SIGXFSZ, SIG_IGN, 0);
}

bool term_is_dumb()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

bool no_color_asked()
{
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && no_color[0] != '\0';
}

}  // namespace

ConsoleHandle console_start()
{
    std::cout.rdbuf(&output_buffer);
    std::cin.rdbuf(&input_buffer);
    input_is_terminal = isatty(STDIN_FILENO) == 1;
    if (input_is_terminal && tcgetattr(STDIN_FILENO, &saved_modes) == 0)
        have_saved_modes = 1;
    else
        input_is_terminal = false;
    bool output_is_terminal = isatty(STDOUT_FILENO) == 1;
    console_set_control(output_is_terminal && !term_is_dumb(), !no_color_asked());
    install_signal_handlers();
    return &std::cout;
}

void console_set_control(bool control, bool colour)
{
    control_on = control;
    colour_on = (control && colour) ? 1 : 0;
    current_attribute = ATTR_NORMAL;
}

void set_colour(ConsoleHandle console, int attribute)
{
    if (attribute == current_attribute)
        return;
    current_attribute = attribute;
    if (colour_on != 0)
        *console << (attribute == ATTR_CYAN ? "\x1b[36m" : "\x1b[0m");
}

void clear_console()
{
    if (control_on)
        std::cout << "\x1b[H\x1b[2J\x1b[3J";
}

void pause_console()
{
    if (!input_is_terminal) {
        std::cout << PAUSE_PROMPT << '\n';
        console_flush();
        return;
    }
    // Only a key pressed after the prompt counts: drop what came before.
    input_buffer.drop();
    menu_decoder = KeyDecoder{};
    set_mode(MODE_KEYS);
    tcflush(STDIN_FILENO, TCIFLUSH);
    std::cout << PAUSE_PROMPT;
    console_flush();
    wait_for_pause_key();
    std::cout << '\n';
}

void wait_for_key()
{
    if (pass_key != KEY_NONE) {  // the release pass after a press
        pass_key = KEY_NONE;
        return;
    }
    for (;;) {
        int byte = next_key_byte();
        if (byte == -1)
            end_program();
        if (byte == -2) {  // resumed: the menu is drawn again
            redraw_wanted = true;
            return;
        }
        Key key = decode_key(menu_decoder, static_cast<unsigned char>(byte));
        if (key == KEY_UP || key == KEY_DOWN || key == KEY_BACK) {
            pass_key = key;
            return;
        }
    }
}

bool key_pressed(Key key)
{
    return pass_key == key;
}

bool console_resumed()
{
    bool wanted = redraw_wanted;
    redraw_wanted = false;
    return wanted;
}

void discard_input()
{
    if (input_is_terminal && input_buffer.filled_in() == MODE_LINES)
        input_buffer.drop();
}

void console_flush()
{
    std::cout.flush();
}

void restore_terminal()
{
    // In the background the modes are the foreground job's business.
    if (have_saved_modes != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp())
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
    if (colour_on != 0)
        write_raw("\x1b[0m");
}
