#include "choice_list.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "base/visible_text.h"
#include "console/console.h"
#include "generators/answer_kinds.h"

namespace {

// Where the list stands: the highlighted choice, the marked ones, what is
// typed, and how wide each of its lines was drawn (a line drawn again is
// padded over the old one).
struct ListState {
    std::size_t highlighted = 0;
    std::vector<bool> marked;
    std::string typed;
    std::vector<std::size_t> widths;
    bool drawn = false;
};

// The choice the question's default (or kept answer) names, and its picks.
void start_at_default(const Question& question, ListState& state)
{
    state.marked.assign(question.choices.size(), false);
    Answer answer;
    if (question.default_text.empty() || check_answer(question, question.default_text, answer))
        return;
    if (!question.multiple) {
        state.highlighted = static_cast<std::size_t>(answer.number - 1);
        return;
    }
    for (int pick : answer.picks)
        state.marked[static_cast<std::size_t>(pick - 1)] = true;
}

std::string choice_line(const Question& question, const ListState& state, std::size_t index)
{
    std::string mark = !question.multiple ? "" : state.marked[index] ? "[x] " : "[ ] ";
    return mark + std::to_string(index + 1) + ") " + question.choices[index].name;
}

std::string hint_line(const Question& question)
{
    return question.multiple
               ? "(Up and Down move, Space marks, Enter takes the marked; or type them)"
               : "(Up and Down move, Enter picks; or type a name or number)";
}

// One line of the list, padded over what was drawn there before.
void draw_line(ListState& state, std::size_t row, const std::string& text, bool highlighted)
{
    if (state.widths.size() <= row)
        state.widths.push_back(0);
    std::string line = (highlighted && highlight_marked() ? "> " : "  ") + text;
    std::size_t width = line.size();
    line.append(state.widths[row] > width ? state.widths[row] - width : 0, ' ');
    state.widths[row] = std::max(state.widths[row], width);
    set_highlight(Hstd, highlighted);
    std::cout << line;
    set_highlight(Hstd, false);
    std::cout << '\n';
}

// Draws the list again where it stands, the highlight on unless `done`; a
// terminal that shows no attributes (nor moves its cursor) has it drawn
// again below, as the menu is.
void draw(const Question& question, ListState& state, bool done)
{
    std::size_t rows = question.choices.size() + 2;
    if (state.drawn && !highlight_marked())
        go_up_rows(static_cast<int>(rows));
    for (std::size_t index = 0; index < question.choices.size(); ++index)
        draw_line(state, index, choice_line(question, state, index),
                  !done && index == state.highlighted);
    draw_line(state, question.choices.size(), hint_line(question), false);
    draw_line(state, question.choices.size() + 1, "> " + visible_text(state.typed), false);
    state.drawn = true;
    console_flush();
}

// The answer Enter gives: what was typed, the highlighted choice, or the
// marked ones in the choices' order.
ListAnswer taken(const Question& question, const ListState& state)
{
    if (!state.typed.empty())
        return ListAnswer{false, false, state.typed};
    if (!question.multiple)
        return ListAnswer{false, false, question.choices[state.highlighted].name};
    std::string picks;
    for (std::size_t index = 0; index < question.choices.size(); ++index)
        if (state.marked[index])
            picks += (picks.empty() ? "" : ",") + question.choices[index].name;
    return ListAnswer{false, picks.empty(), picks};
}

// Takes the last character off what is typed (all of its UTF-8 bytes).
void erase_typed(std::string& typed)
{
    while (!typed.empty() && is_utf8_continuation(static_cast<unsigned char>(typed.back())))
        typed.pop_back();
    if (!typed.empty())
        typed.pop_back();
}

}  // namespace

ListAnswer choose_from_list(const Question& question, const std::string& prompt)
{
    ListState state;
    start_at_default(question, state);
    std::size_t count = question.choices.size();
    for (;;) {
        draw(question, state, false);
        ChoiceKey key = read_choice_key();
        switch (key.kind) {
        case CHOICE_UP:
            state.highlighted = (state.highlighted + count - 1) % count;
            break;
        case CHOICE_DOWN:
            state.highlighted = (state.highlighted + 1) % count;
            break;
        case CHOICE_SPACE:
            if (question.multiple && state.typed.empty())
                state.marked[state.highlighted] = !state.marked[state.highlighted];
            else if (!state.typed.empty())
                state.typed += ' ';
            break;
        case CHOICE_TEXT:
            if (state.typed.size() < question.choices.size() * (CHOICE_NAME_LIMIT + 1))
                state.typed += key.text;
            break;
        case CHOICE_ERASE:
            erase_typed(state.typed);
            break;
        case CHOICE_REDRAW:  // the screen may show anything: the question again
            std::cout << prompt;
            state.drawn = false;
            state.widths.clear();
            break;
        case CHOICE_END:
            return ListAnswer{true};
        case CHOICE_ENTER:
            draw(question, state, true);
            return taken(question, state);
        }
    }
}
