// The console layer: the one place that knows about terminals and consoles.
//
// Text goes through std::cout and std::cin as usual; console_start() puts
// both on buffers of this layer, so keys and lines come from one input buffer
// and output is written in large pieces. When standard input is a terminal
// (a console), the layer switches it between key mode (no echo, key by key)
// for the menu and the pause, and line mode (echo and editing) for the
// questions, and gives it back as it found it on every way out.
//
// The layer ends nothing by itself: the end of input comes back to the
// caller as an event, and the program ends by returning from main().
#pragma once

#include <streambuf>
#include <string>

// The console output, as the platform names it.
using ConsoleHandle = void*;

// The console output handle, set by console_start().
extern ConsoleHandle Hstd;

// Text attributes: light grey on black (the console's normal colours), and
// cyan on black.
constexpr int ATTR_NORMAL = 7;
constexpr int ATTR_CYAN = 3;

// Sets up input, output, console modes and the handling of interruptions,
// and sets Hstd; call once.
void console_start();

// Later text shows in this attribute (ATTR_NORMAL or ATTR_CYAN), where the
// output shows colour; otherwise it is plain.
void set_colour(ConsoleHandle console, int attribute);

// Later text shows as the menu's highlighted entry (`on`) or as normal text:
// in cyan where colour is on, in reverse video where colour is turned off.
void set_highlight(ConsoleHandle console, bool on);

// The output is a terminal that shows no attributes: the menu marks its
// highlighted entry in the text itself.
bool highlight_marked();

// Standard output is a terminal (a console), which acts on control bytes.
bool output_is_terminal();

// Standard input is a terminal (a console): somebody types the answers.
bool input_is_terminal();

// Drops what is left of the line last typed (at a terminal or console).
void drop_typed_line();

// The rows the terminal (the console window) shows, or 0 when standard
// output is none or its size is not known.
int console_rows();

// The columns the terminal (the console window) shows, or 0 when standard
// output is none or its width is not known.
int console_columns();

// Clears the screen; text continues at the top-left corner.
void clear_console();

// Writes the pause prompt and waits for one key pressed after it. Reads
// nothing when standard input is not a console.
void pause_console();

enum ConsoleEvent {
    EVENT_PASS,    // a menu pass, for one key: see key_pressed()
    EVENT_REDRAW,  // resumed after a stop, or the terminal resized: draw the screen again
    EVENT_END,     // the input (or the output) has ended or failed: no pass will come
};

// Blocks until the next menu pass: one for each key pressed. Input left
// over from a typed line is dropped before a key is read; what was typed
// since is kept.
ConsoleEvent wait_for_key();

enum MenuKey {
    MENU_KEY_UP,
    MENU_KEY_DOWN,
    MENU_KEY_BACK,
    MENU_KEY_HOME,
    MENU_KEY_END,
    MENU_KEY_PAGE_UP,
    MENU_KEY_PAGE_DOWN,
    MENU_KEY_QUIT,  // q, or Escape alone
};

// True when `key` reads as pressed: the key of the current pass, at its
// first query. A terminal reports no releases, so the key reads as released
// at every later query, as a key tapped and let go does.
bool key_pressed(MenuKey key);

// A key of a list to choose from (or of a question that takes a key), at a
// terminal: the arrows, Enter, Space, Backspace, a character typed (its
// bytes in `text`), another key that types no text (by its key id, as
// Windows numbers its virtual keys: 118 for F7; a key of the numeric keypad
// has the character it types in `text`), a redraw after a stop or a resize,
// or the end of input (or Ctrl+D). The arrows have their key ids too.
enum ChoiceKeyKind {
    CHOICE_UP,
    CHOICE_DOWN,
    CHOICE_ENTER,
    CHOICE_SPACE,
    CHOICE_ERASE,
    CHOICE_TEXT,
    CHOICE_KEY,
    CHOICE_REDRAW,
    CHOICE_END,
};
struct ChoiceKey {
    ChoiceKeyKind kind;
    std::string text = {};
    int key_id = 0;
};

// Blocks until the next key of a list (standard input a terminal), read key
// by key without echo; the rest of a typed line before it is dropped.
ChoiceKey read_choice_key();

// Takes the cursor to the start of the line `rows_up` lines up, where a block
// of text is drawn again.
void go_up_rows(int rows_up);

// The question that the lines read next answer, shown again should the
// program be stopped and resumed while it waits for one; "" for none.
void set_question_shown(const std::string& text);

// Writes out what is buffered for the console.
void console_flush();

// Flushes the output and gives the console back. Reports a failed read of
// standard input or a failed write of standard output on standard error, and
// returns the exit status for main(): 0, or 1 after such a failure.
int console_finish();
