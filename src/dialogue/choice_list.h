// A choice question asked as a list at a terminal: Up and Down move the
// highlight, Enter picks; for several picks Space marks and unmarks, Enter
// takes the marked. A name or a position may still be typed.
#pragma once

#include <string>

#include "generators/generator.h"

// What the list gave: the end of input, Enter with nothing picked (as an
// empty line), or the answer as it would have been typed ("shotgun",
// "pistol,sniper", or what was typed).
struct ListAnswer {
    bool ended = false;
    bool nothing = false;
    std::string word = {};
};

// Draws the choices of `question` below its prompt (which `prompt` is, for
// a redraw) and reads keys until Enter.
ListAnswer choose_from_list(const Question& question, const std::string& prompt);
