// The console layer: the one place that knows about terminals.
//
// Text goes through std::cout and std::cin as usual; console_start() puts
// both on buffers of this layer, so keys and lines come from one input buffer
// and output is written in large pieces. When standard input is a terminal,
// the layer switches it between key mode (no echo, byte by byte) for the menu
// and the pause, and line mode for the questions, and gives the terminal back
// as it found it on every way out.
#pragma once

#include <ostream>

#include "menu/key_decoder.h"

// The console output: the stream that text and colours are written to.
using ConsoleHandle = std::ostream*;

// Text attributes: the terminal's normal colours, and cyan.
constexpr int ATTR_NORMAL = 7;
constexpr int ATTR_CYAN = 3;

// Sets up input, output, terminal modes and signal handling; call once.
ConsoleHandle console_start();

// Later text shows in this attribute (ATTR_NORMAL or ATTR_CYAN).
void set_colour(ConsoleHandle console, int attribute);

// Clears the screen; text continues at the top-left corner.
void clear_console();

// Writes the pause prompt and waits for one key pressed after it.
void pause_console();

// Blocks until the next menu pass. A key press gives one pass in which that
// key reads as pressed, then one in which nothing does (a terminal reports no
// releases). At end of input the program ends with status 0.
void wait_for_key();

// True when `key` reads as pressed in the current pass.
bool key_pressed(Key key);

// True once after the program was resumed from a stop (Ctrl+Z, then fg), when
// the screen should be drawn again.
bool console_resumed();

// Drops input left over from an earlier line; never what was typed since.
void discard_input();

// Writes out what is buffered for the console.
void console_flush();

// Gives the terminal back (modes and colour). Safe to call more than once.
void restore_terminal();

// For tests: whether clearing and colour write control sequences.
void console_set_control(bool control, bool colour);
