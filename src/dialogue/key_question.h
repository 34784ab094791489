// A key question at a terminal, read key by key: a key that types no text
// (F7, an arrow, Insert; on a console the numeric keypad's too) answers it
// at once with its key id, and what is typed is a line, as at any question.
#pragma once

#include <string>

// What came: the end of input, a key by its id, or a line typed whole.
struct KeyTyped {
    bool ended = false;
    int key_id = 0;
    std::string line = {};
};

// Reads keys until Enter, a key that types no text or the end of input,
// showing what is typed (and the key pressed, `name_of` its id) on the
// line. An empty line is an answer only where `empty_answers` (a default
// to take); otherwise the reading goes on on the next line. `prompt` is
// shown again after a stop or a resize.
KeyTyped read_key_typed(const std::string& prompt, bool empty_answers,
                        std::string (*name_of)(int key_id));
