// The console layer on POSIX systems: termios for the modes, control
// sequences for colour and clearing, signals for the ways out.

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <streambuf>
#include <string>

#include "base/signals_posix.h"
#include "console/console.h"
#include "console_platform.h"
#include "terminfo_posix.h"

namespace {

// What the signal handlers read: set before they are installed, or of a type
// they may touch.
struct SignalShared {
    struct termios saved_modes {};
    volatile sig_atomic_t modes_changed = 0;   // the program has set modes of its own
    volatile sig_atomic_t colour_written = 0;  // a colour sequence has gone out
    volatile sig_atomic_t resumed = 0;
    volatile sig_atomic_t resized = 0;
};
SignalShared shared;

struct TerminalState {
    bool input_is_terminal = false;
    Mode mode = MODE_UNSET;  // the mode the terminal is known to be in
    sigset_t wait_mask{};    // the signal mask while the program waits for input
};
TerminalState terminal;

long long now_ms()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void write_raw(const char* text)
{
    ssize_t ignored = ::write(STDOUT_FILENO, text, std::strlen(text));
    (void)ignored;
}

struct termios modes_for(Mode mode)
{
    struct termios modes = shared.saved_modes;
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

}  // namespace

// Puts the terminal in `mode`, keeping what has been typed ahead. Only a set
// that went through counts: one cut short by a signal is made again, and one
// refused (the terminal gone, say) is tried again at the next read.
void set_mode(Mode mode)
{
    if (!terminal.input_is_terminal || mode == terminal.mode)
        return;
    struct termios modes = modes_for(mode);
    shared.modes_changed = 1;
    int result;
    do {
        result = tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        terminal.mode = mode;
}

namespace {

// After a stop the shell may have changed the modes.
void handle_resume()
{
    shared.resumed = 0;
    Mode wanted = terminal.mode;
    terminal.mode = MODE_UNSET;
    set_mode(wanted == MODE_UNSET ? MODE_KEYS : wanted);
}

// Waits until standard input can be read (however its descriptor is set) or
// a signal comes; the resume and resize signals are let in only here, so neither is
// missed between the check and the wait. Returns 1 when readable, 0 on a
// signal, -1 on timeout.
int wait_readable(long long timeout_ms)
{
    struct pollfd request = {STDIN_FILENO, POLLIN, 0};
    struct timespec timeout {};
    timeout.tv_sec = static_cast<time_t>(timeout_ms / 1000);
    timeout.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000;
    int ready = ppoll(&request, 1, timeout_ms < 0 ? nullptr : &timeout, &terminal.wait_mask);
    if (ready > 0)
        return 1;
    if (ready == 0)
        return -1;
    return errno == EINTR ? 0 : 1;  // any other failure shows in the read
}

ReadResult read_once(char* data, std::size_t capacity, std::size_t& count, Mode mode, int& error)
{
    ssize_t size = ::read(STDIN_FILENO, data, capacity);
    if (size > 0) {
        count = static_cast<std::size_t>(size);
        return READ_DATA;
    }
    if (size < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return READ_AGAIN;  // nothing yet: wait again
    // A typed end of input (Ctrl+D) answers one line read only; in key mode a
    // terminal reads nothing only once it has hung up (EIO, which is no
    // failure to report).
    if (size < 0 || !terminal.input_is_terminal || mode == MODE_KEYS) {
        error = size < 0 && errno != EIO ? errno : 0;
        return READ_CLOSED;
    }
    return READ_END;
}

}  // namespace

// A terminal hands out a typed line whole: nothing of it is left behind.
void drop_rest_of_line() {}

EndOfInputKey end_of_input_key()
{
    return {0x04, false};  // Ctrl+D
}

ReadResult read_input(char* data, std::size_t capacity, std::size_t& count, Mode mode,
                      long long timeout_ms, int& error)
{
    for (;;) {
        if (shared.resumed != 0) {
            handle_resume();
            return READ_RESUMED;
        }
        if (shared.resized != 0) {
            shared.resized = 0;  // a line being typed is the terminal's to redraw
            if (mode == MODE_KEYS)
                return READ_RESIZED;
        }
        set_mode(mode);
        int ready = wait_readable(timeout_ms);
        if (ready < 0)
            return READ_TIMEOUT;
        if (ready == 0)
            continue;
        ReadResult result = read_once(data, capacity, count, mode, error);
        if (result != READ_AGAIN)
            return result;
    }
}

namespace {

// Gives the terminal back. Async-signal-safe, and safe to call twice.
void restore_terminal()
{
    if (shared.modes_changed != 0) {
        // With another job in the foreground, the modes are that job's.
        pid_t foreground = tcgetpgrp(STDIN_FILENO);
        if (foreground == -1 || foreground == getpgrp())
            (void)tcsetattr(STDIN_FILENO, TCSANOW, &shared.saved_modes);
    }
    if (shared.colour_written != 0)
        write_raw("\x1b[0m");
}

extern "C" void on_stop_signal(int)
{
    int saved_errno = errno;
    restore_terminal();
    set_signal_handler(SIGTSTP, SIG_DFL, 0);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    (void)sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    (void)kill(getpid(), SIGTSTP);  // stops here until fg
    set_signal_handler(SIGTSTP, on_stop_signal, 0);
    shared.resumed = 1;
    errno = saved_errno;
}

extern "C" void on_continue_signal(int)
{
    shared.resumed = 1;
}

extern "C" void on_resize_signal(int)
{
    shared.resized = 1;
}

// Installs a handler without SA_RESTART, so a blocked wait returns; a signal
// that was ignored when the program started stays ignored (nohup).
void install_handler(int signal_number, void (*handler)(int), int flags)
{
    if (!signal_is_ignored(signal_number))
        set_signal_handler(signal_number, handler, flags);
}

// Every signal whose default action ends the process gives the terminal back
// first.
void install_signal_handlers()
{
    add_ending_clean_up(restore_terminal);
    install_handler(SIGTSTP, on_stop_signal, 0);
    install_handler(SIGCONT, on_continue_signal, 0);
    install_handler(SIGWINCH, on_resize_signal, 0);
    // The resume and resize signals wait outside the waits for input (see
    // wait_readable).
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGCONT);
    sigaddset(&blocked, SIGWINCH);
    (void)sigprocmask(SIG_BLOCK, &blocked, &terminal.wait_mask);
    sigdelset(&terminal.wait_mask, SIGCONT);
    sigdelset(&terminal.wait_mask, SIGWINCH);
}

}  // namespace

// Bytes from a pipe or a file belong together however they arrive: only a
// terminal's bytes are timed.
long long key_clock_ms()
{
    return terminal.input_is_terminal ? now_ms() : 0;
}

void drop_typed_ahead()
{
    if (terminal.input_is_terminal)
        tcflush(STDIN_FILENO, TCIFLUSH);
}

void restore_console()
{
    restore_terminal();
}

ConsoleFacts start_platform_console()
{
    ConsoleFacts facts;
    facts.output = &std::cout;
    terminal.input_is_terminal =
        isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &shared.saved_modes) == 0;
    facts.input_is_terminal = terminal.input_is_terminal;
    facts.screen = isatty(STDOUT_FILENO) == 1 ? terminfo_screen(STDOUT_FILENO) : SCREEN_NONE;
    install_signal_handlers();
    return facts;
}

// Control sequences: colour and clearing go out with the text.
const bool ATTRIBUTES_IN_TEXT = true;

void apply_colour(ConsoleHandle, int attribute, bool)
{
    shared.colour_written = 1;
    const char* sequence = attribute == ATTR_CYAN      ? "\x1b[36m"
                           : attribute == ATTR_REVERSE ? "\x1b[7m"
                                                       : "\x1b[0m";
    std::cout << sequence;
}

int screen_rows()
{
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_row;
}

int screen_columns()
{
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

void move_up_rows(int rows_up)
{
    std::cout << '\r';
    if (rows_up > 0)
        std::cout << "\x1b[" << rows_up << 'A';
}

void wipe_screen(bool)
{
    std::cout << "\x1b[H\x1b[2J\x1b[3J";
}
