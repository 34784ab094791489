#include "console_common.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "console/visible_text.h"

ConsoleHandle Hstd = nullptr;

namespace {

// Read by the signal handlers (the control handler's thread on Windows).
std::atomic<const char*> cleanup_path{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "a signal handler may read only a lock-free value");

struct ColourState {
    Display display = DISPLAY_PLAIN;
    int current_attribute = ATTR_NORMAL;  // what later text should show in
    bool shown = true;                    // the console shows current_attribute
};
ColourState colours;

// What a line read shows again after a resume.
std::string question_shown;

// The key of the current menu pass, if any.
struct Pass {
    MenuKey key = MENU_KEY_UP;
    bool has_key = false;
};
Pass pass;

// The menu's key that `key` is, if it is one.
std::optional<MenuKey> menu_key_of(Key key)
{
    switch (key) {
    case KEY_UP:
        return MENU_KEY_UP;
    case KEY_DOWN:
        return MENU_KEY_DOWN;
    case KEY_HOME:
        return MENU_KEY_HOME;
    case KEY_END:
        return MENU_KEY_END;
    case KEY_PAGE_UP:
        return MENU_KEY_PAGE_UP;
    case KEY_PAGE_DOWN:
        return MENU_KEY_PAGE_DOWN;
    case KEY_BACK:
        return MENU_KEY_BACK;
    default:
        return std::nullopt;
    }
}

}  // namespace

void InputBuffer::end(int error)
{
    ended_ = true;
    if (error_ == 0)
        error_ = error;
}

namespace {

// Makes each carriage return directly before a line feed part of the line
// end, as a text stream reads it; returns the new size.
std::size_t join_line_ends(char* data, std::size_t size)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;
        data[kept++] = data[i];
    }
    return kept;
}

}  // namespace

ReadResult InputBuffer::fill(Mode mode, long long timeout_ms)
{
    set_mode(mode);
    console_flush();
    for (;;) {
        // A carriage return that ended the last read waits for what follows it.
        std::size_t start = held_return_ ? 1 : 0;
        data_[0] = held_return_ ? '\r' : data_[0];
        held_return_ = false;
        std::size_t count = 0;
        ReadResult result =
            ended_ ? READ_END
                   : read_input(data_ + start, sizeof data_ - start, count, mode, timeout_ms);
        if (result == READ_RESUMED && mode == MODE_LINES) {
            // Back from a stop while a line is asked for: show the question
            // again, so that the user sees where they are.
            std::cout << question_shown;
            console_flush();
            continue;
        }
        if (result != READ_DATA && start == 0)
            return result;
        std::size_t size = start + (result == READ_DATA ? count : 0);
        // A typed line ends as the terminal (the console) ends it; the bytes
        // of a pipe or a file end lines as text does.
        if (result == READ_DATA && !input_is_interactive()) {
            size = join_line_ends(data_, size);
            held_return_ = data_[size - 1] == '\r';
            size -= held_return_ ? 1 : 0;
        }
        if (size > 0) {
            setg(data_, data_, data_ + size);
            filled_in_ = mode;
            return READ_DATA;
        }
    }
}

InputBuffer::int_type InputBuffer::underflow()
{
    if (fill(MODE_LINES) != READ_DATA)
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

InputBuffer& input_buffer()
{
    static InputBuffer buffer;
    return buffer;
}

void attach_streams()
{
    std::cout.rdbuf(&output_buffer());
    std::cin.rdbuf(&input_buffer());
}

void set_display(Display display)
{
    colours.display = display;
    colours.current_attribute = ATTR_NORMAL;
    colours.shown = true;
}

Display current_display()
{
    return colours.display;
}

Display terminal_display(bool takes_control_sequences)
{
    if (!takes_control_sequences)
        return DISPLAY_MARKED;
    return no_color_asked() ? DISPLAY_REVERSE : DISPLAY_COLOUR;
}

void set_colour(ConsoleHandle console, int attribute)
{
    if (attribute == ATTR_CYAN && colours.display != DISPLAY_COLOUR)
        attribute = ATTR_NORMAL;  // colour is off: plain text
    if (attribute == colours.current_attribute && colours.shown)
        return;
    colours.current_attribute = attribute;
    colours.shown = true;
    if (colours.display >= DISPLAY_REVERSE)
        apply_colour(console, attribute);
}

void set_highlight(ConsoleHandle console, bool on)
{
    int highlight = colours.display == DISPLAY_COLOUR ? ATTR_CYAN : ATTR_REVERSE;
    set_colour(console, on ? highlight : ATTR_NORMAL);
}

bool highlight_marked()
{
    return colours.display == DISPLAY_MARKED;
}

bool input_is_terminal()
{
    return input_is_interactive();
}

void drop_typed_line()
{
    discard_input();
}

bool output_is_terminal()
{
    return colours.display != DISPLAY_PLAIN;
}

bool clearing_on()
{
    return colours.display >= DISPLAY_REVERSE;
}

void forget_colour()
{
    colours.shown = false;
}

int current_colour()
{
    return colours.current_attribute;
}

ConsoleEvent wait_for_key()
{
    if (pass.has_key) {  // the release pass after a press
        pass.has_key = false;
        return EVENT_PASS;
    }
    for (;;) {
        console_flush();
        if (output_buffer().error() != 0)
            return EVENT_END;
        Key key = KEY_NONE;
        ConsoleEvent event = next_menu_key(key);
        if (event != EVENT_PASS)
            return event;
        if (std::optional<MenuKey> menu_key = menu_key_of(key)) {
            pass.key = *menu_key;
            pass.has_key = true;
            return EVENT_PASS;
        }
    }
}

bool key_pressed(MenuKey key)
{
    return pass.has_key && pass.key == key;
}

void set_question_shown(const std::string& text)
{
    question_shown = text;
}

void console_flush()
{
    std::cout.flush();
}

void discard_input()
{
    if (input_is_interactive() && input_buffer().filled_in() == MODE_LINES) {
        input_buffer().drop();
        drop_rest_of_line();
    }
}

void set_cleanup_file(const char* path)
{
    cleanup_path.store(path);
}

const char* cleanup_file()
{
    return cleanup_path.load();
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

std::streambuf& plain_output()
{
    prepare_plain_output();
    return output_buffer();
}

int finish_plain_output()
{
    OutputBuffer& out = output_buffer();
    out.pubsync();
    if (out.error() == 0)
        return 0;
    report_error("write error: " + error_text(out.error()));
    return 1;
}

void report_error(const std::string& message)
{
    std::cerr << "script-generator: " << visible_text(message) << '\n';
}

int print_text(const std::string& text)
{
    plain_output().sputn(text.data(), static_cast<std::streamsize>(text.size()));
    return finish_plain_output();
}

int console_finish()
{
    console_flush();
    restore_console();
    int input_error = input_buffer().error();
    int output_error = output_buffer().error();
    // The buffers are statics: detach the streams before the destructors run.
    std::cout.rdbuf(nullptr);
    std::cin.rdbuf(nullptr);
    if (input_error != 0)
        report_error("cannot read standard input: " + error_text(input_error));
    if (output_error != 0)
        report_error("write error: " + error_text(output_error));
    return (input_error != 0 || output_error != 0) ? 1 : 0;
}
