#include "choice_list.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "base/visible_text.h"
#include "console/console.h"
#include "generators/answer_kinds.h"
#include "typed_line.h"

namespace {

// How much of the window the list has: the columns a line may take (0: no
// bound) and the rows for its choices.
struct ListWindow {
    std::size_t width = 0;
    std::size_t choices_shown = 0;
    bool fits = true;
};

// Where the list stands: the highlighted choice, the first one shown, the
// marked ones (and those the default marked), what is typed, why Enter was
// refused, and how wide each of its lines was drawn (a line drawn again is
// padded over the old one).
struct ListState {
    std::size_t highlighted = 0;
    std::size_t first_shown = 0;
    std::size_t default_at = 0;
    bool default_valid = false;
    std::vector<bool> marked;
    std::vector<bool> default_marks;
    std::string typed;
    std::string refused;
    std::vector<std::size_t> widths;
    bool drawn = false;
};

// The rows a text takes in a window `columns` wide (0: not known), each of
// its lines at least one.
std::size_t rows_taken(const std::string& text, std::size_t columns)
{
    std::size_t rows = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::size_t length = utf8_characters(text.substr(start, end - start));
        rows += columns == 0 || length == 0 ? 1 : (length + columns - 1) / columns;
        start = end + 1;
    }
    return rows;
}

bool none_may_be_picked(const Question& question)
{
    return question.multiple && question.min == 0;
}

// The lines below the choices: the way to pick none, the hint and what is typed.
std::size_t lines_below(const Question& question)
{
    return none_may_be_picked(question) ? 3 : 2;
}

ListWindow window_for(const Question& question, const std::string& prompt)
{
    ListWindow window;
    auto rows = static_cast<long long>(console_rows());
    auto columns = static_cast<std::size_t>(std::max(0, console_columns()));
    window.width = line_width();
    std::size_t count = question.choices.size();
    if (rows <= 0) {
        window.choices_shown = count;
        return window;
    }
    auto below = static_cast<long long>(lines_below(question));
    long long room = rows - below - static_cast<long long>(rows_taken(prompt, columns));
    if (room < 1)
        room = rows - below;  // the prompt goes off the top
    window.fits = room >= 1;
    window.choices_shown = window.fits ? std::min(count, static_cast<std::size_t>(room)) : 0;
    return window;
}

// The choice the question's default (or kept answer) names, and its picks.
void start_at_default(const Question& question, ListState& state)
{
    state.marked.assign(question.choices.size(), false);
    Answer answer;
    if (question.default_text.empty() || check_answer(question, question.default_text, answer)) {
        state.default_marks = state.marked;
        return;
    }
    state.default_valid = true;
    if (!question.multiple)
        state.highlighted = static_cast<std::size_t>(answer.number - 1);
    for (int pick : answer.picks)
        state.marked[static_cast<std::size_t>(pick - 1)] = true;
    state.default_at = state.highlighted;
    state.default_marks = state.marked;
}

// Scrolls the shown choices so that the highlighted one is among them.
void keep_in_sight(ListState& state, std::size_t shown, std::size_t count)
{
    if (shown == 0)
        return;
    if (state.highlighted < state.first_shown)
        state.first_shown = state.highlighted;
    if (state.highlighted >= state.first_shown + shown)
        state.first_shown = state.highlighted + 1 - shown;
    state.first_shown = std::min(state.first_shown, count - shown);
}

std::string choice_line(const Question& question, const ListState& state, std::size_t index)
{
    std::string mark = !question.multiple ? "" : state.marked[index] ? "[x] " : "[ ] ";
    return mark + std::to_string(index + 1) + ") " + question.choices[index].name;
}

std::string hint_words(const Question& question)
{
    return question.multiple ? "Up and Down move, Space marks, Enter takes the marked; or type them"
                             : "Up and Down move, Enter picks; or type a name or number";
}

// The hint, which says which choices show when not all do, or why Enter
// took nothing.
std::string hint_line(const Question& question, const ListState& state, std::size_t shown)
{
    if (!state.refused.empty())
        return "(" + state.refused + ": Space marks and unmarks)";
    std::size_t count = question.choices.size();
    if (shown >= count)
        return "(" + hint_words(question) + ")";
    return "(" + std::to_string(state.first_shown + 1) + "-" +
           std::to_string(state.first_shown + shown) + " of " + std::to_string(count) + ": " +
           hint_words(question) + ")";
}

// One line of the list, cut to the window and padded over what was drawn
// there before; the last one is left open, the cursor after what is typed.
void draw_line(ListState& state, std::size_t row, const std::string& line, bool highlighted,
               bool last)
{
    if (state.widths.size() <= row)
        state.widths.push_back(0);
    std::size_t width = utf8_characters(line);
    std::size_t padding = state.widths[row] > width ? state.widths[row] - width : 0;
    state.widths[row] = width;
    set_highlight(Hstd, highlighted);
    std::cout << line;
    set_highlight(Hstd, false);
    std::cout << std::string(padding, ' ');
    if (!last || highlight_marked())
        std::cout << '\n';
    else if (padding > 0)
        std::cout << '\r' << line;
}

// Draws the list again where it stands, the highlight on unless `done`; a
// terminal that shows no attributes (nor moves its cursor) has it drawn
// again below, as the menu is.
void draw(const Question& question, ListState& state, const ListWindow& window, bool done)
{
    std::size_t count = question.choices.size();
    std::size_t shown = window.choices_shown;
    keep_in_sight(state, shown, count);
    std::size_t rows = shown + lines_below(question);
    if (state.drawn && !highlight_marked())
        go_up_rows(static_cast<int>(rows - 1));
    std::size_t row = 0;
    for (std::size_t index = state.first_shown; index < state.first_shown + shown; ++index) {
        bool highlighted = !done && index == state.highlighted;
        std::string lead = highlighted && highlight_marked() ? "> " : "  ";
        draw_line(state, row++, cut_to(lead + choice_line(question, state, index), window.width),
                  highlighted, false);
    }
    if (none_may_be_picked(question))
        draw_line(state, row++, cut_to("  -) none: Enter with nothing marked", window.width), false,
                  false);
    draw_line(state, row++, cut_to("  " + hint_line(question, state, shown), window.width), false,
              false);
    draw_line(state, row, tail_to("  > " + visible_text(state.typed), window.width), false, true);
    state.drawn = true;
    console_flush();
}

// The answer Enter gives: what was typed, the highlighted choice, or the
// marked ones in the choices' order.
ListAnswer taken(const Question& question, const ListState& state)
{
    if (!state.typed.empty())
        return ListAnswer{false, false, false, state.typed};
    bool unchanged =
        state.default_valid && (question.multiple ? state.marked == state.default_marks
                                                  : state.highlighted == state.default_at);
    if (!question.multiple)
        return ListAnswer{false, false, unchanged, question.choices[state.highlighted].name};
    std::string picks;
    for (std::size_t index = 0; index < question.choices.size(); ++index)
        if (state.marked[index])
            picks += (picks.empty() ? "" : ",") + question.choices[index].name;
    return ListAnswer{false, false, unchanged, picks};
}

// Why the marks Enter would take are refused (too few or too many), or
// nothing; what is typed is checked once taken.
std::optional<std::string> marks_refused(const Question& question, const ListState& state,
                                         const ListAnswer& answer)
{
    if (!question.multiple || !state.typed.empty())
        return std::nullopt;
    Answer checked;
    return check_answer(question, answer.word, checked);
}

// The list is done: drawn as taken, the line after it next.
void finish(const Question& question, ListState& state, const ListWindow& window)
{
    draw(question, state, window, true);
    if (!highlight_marked())
        std::cout << '\n';
}

}  // namespace

bool list_fits(const Question& question)
{
    return window_for(question, question.text + '\n').fits;
}

ListAnswer choose_from_list(const Question& question, const std::string& prompt)
{
    ListState state;
    start_at_default(question, state);
    std::size_t count = question.choices.size();
    ListWindow window = window_for(question, prompt);
    for (;;) {
        draw(question, state, window, false);
        ChoiceKey key = read_choice_key();
        if (key.kind != CHOICE_REDRAW)
            state.refused.clear();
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
        case CHOICE_KEY:  // a key of the keypad types its character, another nothing
            if (state.typed.size() < question.choices.size() * (CHOICE_NAME_LIMIT + 1))
                state.typed += key.text;
            break;
        case CHOICE_ERASE:
            erase_typed(state.typed);
            break;
        case CHOICE_REDRAW:  // the screen may show anything: the question again
            if (!highlight_marked())
                std::cout << '\n';
            std::cout << prompt;
            state.drawn = false;
            state.widths.clear();
            window = window_for(question, prompt);
            if (!window.fits)
                return ListAnswer{false, true};
            break;
        case CHOICE_END:
            finish(question, state, window);
            return ListAnswer{true};
        case CHOICE_ENTER: {
            ListAnswer answer = taken(question, state);
            if (std::optional<std::string> refused = marks_refused(question, state, answer)) {
                state.refused = *refused;
                break;
            }
            finish(question, state, window);
            return answer;
        }
        }
    }
}
