#include "key_question.h"

#include <iostream>

#include "base/visible_text.h"
#include "console/console.h"
#include "typed_line.h"

namespace {

// At most what a key's name or id may take, and a byte more to tell one too long.
constexpr std::size_t TYPED_LIMIT = 256;

// Draws the line as typed over what was drawn of it, the cursor after it:
// what shows is the text made visible, a character cut short not yet.
void draw_typed(const std::string& typed, std::size_t& drawn_width)
{
    std::string whole = typed.substr(0, typed.size() - cut_character_length(typed));
    std::string shown = tail_to(visible_text(whole), line_width());
    std::size_t width = utf8_characters(shown);
    std::cout << '\r' << shown;
    if (drawn_width > width)
        std::cout << std::string(drawn_width - width, ' ') << '\r' << shown;
    drawn_width = width;
    console_flush();
}

}  // namespace

KeyTyped read_key_typed(const std::string& prompt, bool empty_answers,
                        std::string (*name_of)(int key_id))
{
    std::string typed;
    std::size_t drawn_width = 0;
    for (;;) {
        ChoiceKey key = read_choice_key();
        switch (key.kind) {
        case CHOICE_TEXT:
        case CHOICE_SPACE:
            if (typed.size() < TYPED_LIMIT)
                typed += key.kind == CHOICE_SPACE ? std::string(" ") : key.text;
            break;
        case CHOICE_ERASE:
            erase_typed(typed);
            break;
        case CHOICE_UP:
        case CHOICE_DOWN:
        case CHOICE_KEY:
            draw_typed(name_of(key.key_id), drawn_width);
            std::cout << '\n';
            return KeyTyped{false, key.key_id};
        case CHOICE_ENTER:
            std::cout << '\n';
            if (!typed.empty() || empty_answers)
                return KeyTyped{false, 0, typed};
            drawn_width = 0;  // on a line of its own, as a line typed empty
            continue;
        case CHOICE_END:
            std::cout << '\n';
            return KeyTyped{true};
        case CHOICE_REDRAW:  // the screen may show anything: the question again
            std::cout << '\n' << prompt;
            drawn_width = 0;
            break;
        }
        draw_typed(typed, drawn_width);
    }
}
