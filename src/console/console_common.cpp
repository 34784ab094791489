#include "console_common.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "base/error_report.h"
#include "base/line_ends.h"
#include "base/plain_output.h"

ConsoleHandle Hstd = nullptr;

namespace {

bool input_terminal = false;  // standard input is a terminal (a console)

struct ColourState {
    Screen display = SCREEN_NONE;
    int current_attribute = ATTR_NORMAL;  // what later text should show in
    bool shown = true;                    // the console shows current_attribute
};
ColourState colours;

// What a line read shows again after a resume.
std::string question_shown;

// The menu's keys, from the bytes of the terminal, the console or the pipe.
KeyDecoder menu_decoder;

// The key of the current menu pass, if it has not been queried yet.
struct Pass {
    MenuKey key = MENU_KEY_UP;
    bool unread = false;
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
    case KEY_QUIT:
    case KEY_ESCAPE:
        return MENU_KEY_QUIT;
    default:
        return std::nullopt;
    }
}

bool clearing_on()
{
    return colours.display >= SCREEN_REVERSE;
}

// The colour the console shows is not known any more (after a stop): the
// next set_colour() applies its attribute whatever it is.
void forget_colour()
{
    colours.shown = false;
}

// Calls that act on the console at once come after the text before them.
void flush_before_console_call()
{
    if (!ATTRIBUTES_IN_TEXT)
        console_flush();
}

// The next key of `decoder`: KEY_NONE stands for the end of input, and
// `result` tells a resume or a resize from a key. `alone` is the byte of a
// key of one byte that began no sequence, where it is asked for, else -1.
Key next_key(KeyDecoder& decoder, ReadResult& result, int* alone = nullptr)
{
    if (alone != nullptr)
        *alone = -1;
    for (;;) {
        if (input_buffer().empty()) {
            result = input_buffer().fill(MODE_KEYS, decode_wait_ms(decoder, key_clock_ms()));
            if (result == READ_TIMEOUT) {
                Key key = decode_timeout(decoder, key_clock_ms());
                if (key != KEY_NONE) {
                    result = READ_DATA;
                    return key;
                }
                continue;
            }
            if (result != READ_DATA)
                return KEY_NONE;
        }
        bool between_keys = !key_pending(decoder);
        auto byte = static_cast<unsigned char>(input_buffer().sbumpc());
        Key key = decode_key(decoder, byte, key_clock_ms());
        if (key != KEY_NONE) {
            if (alone != nullptr && between_keys)
                *alone = byte;
            result = READ_DATA;
            return key;
        }
    }
}

}  // namespace

// Drops input left over from an earlier typed line; never what was typed
// since.
void drop_typed_line()
{
    if (input_terminal && input_buffer().filled_in() == MODE_LINES) {
        input_buffer().drop();
        drop_rest_of_line();
    }
}

void InputBuffer::end(int error)
{
    ended_ = true;
    if (error_ == 0)
        error_ = error;
}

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
        int failure = 0;
        ReadResult result = ended_ ? READ_END
                                   : read_input(data_ + start, sizeof data_ - start, count, mode,
                                                timeout_ms, failure);
        if (result == READ_CLOSED) {
            end(failure);
            result = READ_END;
        }
        if (result == READ_RESUMED)
            forget_colour();  // the shell may have reset it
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
        if (result == READ_DATA && !input_terminal) {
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

void console_start()
{
    std::cout.rdbuf(&standard_output());
    std::cin.rdbuf(&input_buffer());
    ConsoleFacts facts = start_platform_console();
    Hstd = facts.output;
    input_terminal = facts.input_is_terminal;
    set_display(display_for(facts.screen));
}

void set_display(Screen display)
{
    colours.display = display;
    colours.current_attribute = ATTR_NORMAL;
    colours.shown = true;
}

Screen display_for(Screen screen)
{
    const char* no_color = std::getenv("NO_COLOR");
    bool colour_refused = no_color != nullptr && no_color[0] != '\0';
    return screen == SCREEN_COLOUR && colour_refused ? SCREEN_REVERSE : screen;
}

void set_colour(ConsoleHandle console, int attribute)
{
    if (attribute == ATTR_CYAN && colours.display != SCREEN_COLOUR)
        attribute = ATTR_NORMAL;  // colour is off: plain text
    if (attribute == colours.current_attribute && colours.shown)
        return;
    colours.current_attribute = attribute;
    colours.shown = true;
    if (clearing_on()) {
        flush_before_console_call();  // the text so far keeps the colour it was written in
        apply_colour(console, attribute, colours.display == SCREEN_COLOUR);
    }
}

void set_highlight(ConsoleHandle console, bool on)
{
    int highlight = colours.display == SCREEN_COLOUR ? ATTR_CYAN : ATTR_REVERSE;
    set_colour(console, on ? highlight : ATTR_NORMAL);
}

bool highlight_marked()
{
    return colours.display == SCREEN_TEXT;
}

bool output_is_terminal()
{
    return colours.display != SCREEN_NONE;
}

bool input_is_terminal()
{
    return input_terminal;
}

int console_rows()
{
    return clearing_on() ? screen_rows() : 0;
}

int console_columns()
{
    return output_is_terminal() ? screen_columns() : 0;
}

void clear_console()
{
    if (!clearing_on())
        return;
    flush_before_console_call();
    wipe_screen(colours.display == SCREEN_COLOUR);
}

void pause_console()
{
    if (!input_terminal) {
        std::cout << PAUSE_PROMPT << '\n';
        return;
    }
    // Only a key pressed after the prompt counts: drop what came before, the
    // rest of a typed line too.
    drop_typed_line();
    input_buffer().drop();
    menu_decoder = KeyDecoder{};
    set_mode(MODE_KEYS);
    drop_typed_ahead();
    std::cout << PAUSE_PROMPT;
    KeyDecoder decoder;
    for (;;) {
        ReadResult result = READ_DATA;
        Key key = next_key(decoder, result);
        if (result == READ_RESUMED) {  // back from a stop: show the prompt again, as it was
            std::cout << '\r';
            set_colour(Hstd, colours.current_attribute);
            std::cout << PAUSE_PROMPT;
            continue;
        }
        if (key != KEY_NONE || result == READ_END)
            break;  // a resize is neither: the prompt stays as it is
    }
    std::cout << '\n';
}

ConsoleEvent wait_for_key()
{
    for (;;) {
        console_flush();
        if (standard_output().error() != 0)
            return EVENT_END;
        drop_typed_line();  // the rest of a typed line is no key
        ReadResult result = READ_DATA;
        Key key = next_key(menu_decoder, result);
        if (result == READ_RESUMED || result == READ_RESIZED)
            return EVENT_REDRAW;
        if (result == READ_END)
            return EVENT_END;
        if (std::optional<MenuKey> menu_key = menu_key_of(key)) {
            pass = Pass{*menu_key, true};
            return EVENT_PASS;
        }
    }
}

namespace {

// The list's key of a key of one byte, if it is one.
// `ending`: the end-of-input key came, and waits for its Enter.
std::optional<ChoiceKey> choice_key_of_byte(int byte, bool& ending)
{
    EndOfInputKey end = end_of_input_key();
    bool was_ending = ending;
    ending = byte == end.byte && end.then_enter;
    if (byte == end.byte && !end.then_enter)
        return ChoiceKey{CHOICE_END};
    if (ending)
        return std::nullopt;
    if ((byte == '\r' || byte == '\n') && was_ending)
        return ChoiceKey{CHOICE_END};
    if (byte == '\r' || byte == '\n')
        return ChoiceKey{CHOICE_ENTER};
    if (byte == ' ')
        return ChoiceKey{CHOICE_SPACE};
    if (byte > ' ' && byte != 0x7f)
        return ChoiceKey{CHOICE_TEXT, std::string(1, static_cast<char>(byte))};
    return std::nullopt;
}

KeyDecoder choice_decoder;

// The list's key of a key that types no text (`key_id` for KEY_CODED).
std::optional<ChoiceKey> choice_key_of(Key key, int key_id)
{
    switch (key) {
    case KEY_UP:
        return ChoiceKey{CHOICE_UP, "", ID_UP};
    case KEY_DOWN:
        return ChoiceKey{CHOICE_DOWN, "", ID_DOWN};
    case KEY_HOME:
        return ChoiceKey{CHOICE_KEY, "", ID_HOME};
    case KEY_END:
        return ChoiceKey{CHOICE_KEY, "", ID_END};
    case KEY_PAGE_UP:
        return ChoiceKey{CHOICE_KEY, "", ID_PAGE_UP};
    case KEY_PAGE_DOWN:
        return ChoiceKey{CHOICE_KEY, "", ID_PAGE_DOWN};
    case KEY_CODED: {
        char typed = keypad_text(key_id);
        return ChoiceKey{CHOICE_KEY, typed == '\0' ? "" : std::string(1, typed), key_id};
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

ChoiceKey read_choice_key()
{
    for (;;) {
        // Keys pressed once the question shows are read as keys, never echoed.
        drop_typed_line();
        set_mode(MODE_KEYS);
        console_flush();
        ReadResult result = READ_DATA;
        int alone = -1;
        static bool ending = false;  // the end-of-input key came: its Enter ends the input
        Key key = next_key(choice_decoder, result, &alone);
        if (result == READ_RESUMED || result == READ_RESIZED)
            return ChoiceKey{CHOICE_REDRAW};
        if (result == READ_END)
            return ChoiceKey{CHOICE_END};
        if (std::optional<ChoiceKey> by_id = choice_key_of(key, choice_decoder.key_id))
            return *by_id;
        if (key == KEY_BACK)
            return ChoiceKey{CHOICE_ERASE};
        if (alone < 0)
            ending = false;  // a key of a sequence: no Enter to end the input
        else if (std::optional<ChoiceKey> typed = choice_key_of_byte(alone, ending))
            return *typed;
    }
}

void go_up_rows(int rows_up)
{
    flush_before_console_call();
    move_up_rows(rows_up);
}

// A terminal reports presses and no releases: a key reads as pressed at the
// first query after it came, and as released from then on.
bool key_pressed(MenuKey key)
{
    if (!pass.unread || pass.key != key)
        return false;
    pass.unread = false;
    return true;
}

void set_question_shown(const std::string& text)
{
    question_shown = text;
}

void console_flush()
{
    std::cout.flush();
}

int console_finish()
{
    console_flush();
    restore_console();
    int input_error = input_buffer().error();
    int output_error = standard_output().error();
    // The buffers are statics: detach the streams before the destructors run.
    std::cout.rdbuf(nullptr);
    std::cin.rdbuf(nullptr);
    if (input_error != 0)
        report_error("cannot read standard input: " + error_text(input_error));
    if (output_error != 0)
        report_error("write error: " + error_text(output_error));
    return (input_error != 0 || output_error != 0) ? 1 : 0;
}
