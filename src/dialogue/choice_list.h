// A choice question asked as a list at a terminal: Up and Down move the
// highlight, Enter picks; for several picks Space marks and unmarks, Enter
// takes the marked. A name or a position may still be typed.
//
// The list fits its window: it shows as many choices as the rows allow,
// the highlighted one always among them, and cuts a line that would wrap.
#pragma once

#include <string>

#include "generators/generator.h"

// What the list gave: the end of input, the window too small for a list,
// the default as it was offered (nothing moved, marked or typed), or the
// answer as it would have been typed ("shotgun", "pistol,sniper", "" for
// none, or what was typed).
struct ListAnswer {
    bool ended = false;
    bool too_small = false;
    bool as_default = false;
    std::string word = {};
};

// Whether the window has the rows for the list of `question` (at least one
// choice with the lines below it), or its size is not known.
bool list_fits(const Question& question);

// Draws the choices of `question` below its prompt (which `prompt` is, for
// a redraw) and reads keys until Enter.
ListAnswer choose_from_list(const Question& question, const std::string& prompt);
