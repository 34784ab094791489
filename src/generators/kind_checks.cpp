#include "kind_checks.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <sstream>

#include "base/ascii_case.h"
#include "base/visible_text.h"
#include "generators/answer_reader.h"
#include "generators/decimal.h"
#include "generators/key_codes.h"

namespace {

bool has_space(const std::string& text)
{
    return text.find_first_of(" \t\n\v\f\r") != std::string::npos;
}

// A whole argument read as a number: nothing before it (white space
// included) and nothing after it.
bool whole_number(const std::string& text, int& number)
{
    if (text.empty() || has_space(text.substr(0, 1)))
        return false;
    std::istringstream in(text);
    return read_int_answer(in, number) && in.peek() == std::char_traits<char>::eof();
}

// Whether the text starts like a number: a digit, or a sign and a digit.
bool is_numeric_start(const std::string& text)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !text.empty() && (digit(text[0]) || ((text[0] == '-' || text[0] == '+') &&
                                                text.size() > 1 && digit(text[1])));
}

// A key's name never starts like a number, so that a number is always an
// id; "- _" is a name.
bool is_key_name(const std::string& text, int& code)
{
    return !is_numeric_start(text) && key_code_named(text, code);
}

// A choice by its name, in any case, or its position from 1.
bool is_choice(const Question& question, const std::string& text, int& position)
{
    const std::vector<Choice>& choices = question.choices;
    for (std::size_t index = 0; index < choices.size(); ++index)
        if (lower_case(choices[index].name) == lower_case(text)) {
            position = static_cast<int>(index) + 1;
            return true;
        }
    return whole_number(text, position) && position >= 1 &&
           static_cast<std::size_t>(position) <= choices.size();
}

// The first character of `text` that the question's chars leave out, if
// any: one look in the sorted ranges for each character.
std::optional<std::string> char_outside(const Question& question, const std::string& text)
{
    if (question.chars.empty())
        return std::nullopt;
    for (std::size_t at = 0; at < text.size();) {
        unsigned code = 0;
        std::size_t length = std::max<std::size_t>(1, utf8_character_at(text, at, code));
        auto range = std::upper_bound(question.chars.begin(), question.chars.end(), code,
                                      [](unsigned value, const std::pair<unsigned, unsigned>& one) {
                                          return value < one.first;
                                      });
        if (range == question.chars.begin() || std::prev(range)->second < code)
            return text.substr(at, length);
        at += length;
    }
    return std::nullopt;
}

// How many choices there are, said after a position that names none of
// them ("7" of three); nothing after a name.
std::string choices_counted(const Question& question, const std::string& typed)
{
    bool position = !typed.empty() && std::all_of(typed.begin(), typed.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
    if (!position)
        return "";
    std::size_t count = question.choices.size();
    return count == 1 ? " (there is 1)" : " (there are " + std::to_string(count) + ")";
}

// Several choices, by name or position, with commas between and nothing
// else: each at most once, from min to max of them. Why not, or nothing.
std::optional<std::string> check_picks(const Question& question, const std::string& text,
                                       Answer& answer)
{
    answer.picks.clear();
    // A lone '-' picks none (no choice is named so).
    for (std::size_t start = 0; !text.empty() && text != "-" && start <= text.size();) {
        std::size_t comma = std::min(text.find(',', start), text.size());
        std::string item = without_blanks_around(text.substr(start, comma - start));
        int position = 0;
        if (item.empty())
            return std::string("has an empty pick");
        if (!is_choice(question, item, position))
            return "picks '" + visible_text(item) + "', which is not one of the choices" +
                   choices_counted(question, item);
        if (std::find(answer.picks.begin(), answer.picks.end(), position) != answer.picks.end())
            return "picks '" + visible_text(item) + "' twice";
        answer.picks.push_back(position);
        start = comma + 1;
    }
    answer.number = static_cast<int>(answer.picks.size());
    auto count = static_cast<long long>(answer.picks.size());
    if (count < question.min || count > question.max)
        return "picks " + std::to_string(count) + " of them, not from " +
               std::to_string(question.min) + " to " + std::to_string(question.max);
    return std::nullopt;
}

bool is_yes_no(const std::string& text, int& yes)
{
    std::string answer = lower_case(text);
    yes = answer == "y" || answer == "yes" ? 1 : 0;
    return answer == "y" || answer == "yes" || answer == "n" || answer == "no";
}

}  // namespace

namespace {

// What a name and a text must both be: safe on a terminal, at most their
// max bytes, of their chars. Why not, or nothing (the text then the answer).
std::optional<std::string> held_to_text_rules(const Question& question, const std::string& text,
                                              Answer& answer)
{
    if (std::optional<std::string> problem = unsafe_text_problem(text))
        return problem;
    if (text.size() > question.max_bytes)
        return "is longer than " + std::to_string(question.max_bytes) + " bytes";
    if (std::optional<std::string> outside = char_outside(question, text))
        return "holds '" + *outside + "', which is not one of " + question.chars_text;
    answer.name = text;
    return std::nullopt;
}

constexpr const char* KEY_REFUSED = "is not a key id or key name";

// Why a key named so is refused: a name (a word with a letter) that is a
// slip for one says which.
std::string key_refused(const std::string& text)
{
    bool named = std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (!named || is_numeric_start(text))
        return KEY_REFUSED;
    std::optional<std::string> slip = key_name_slipped(text);
    if (!slip)
        return std::string(KEY_REFUSED) + " (script-generator --keys lists them)";
    return std::string(KEY_REFUSED) + ": did you mean " + *slip +
           "? (script-generator --keys lists them)";
}

// A built-in's numbers are never 0, nor is a key; a generator file's number
// or count is any from its min to its max.
bool zero_refused(const Question& question)
{
    return !question.takes_zero;
}

// ", other than 0" where 0 is in the range but refused.
std::string other_than_0_of(const Question& question)
{
    bool zero_in_range = question.min <= 0 && question.max >= 0;
    return zero_refused(question) && zero_in_range ? ", other than 0" : "";
}

bool in_range(const Question& question, const Answer& answer)
{
    return (answer.number != 0 || !zero_refused(question)) && answer.number >= question.min &&
           answer.number <= question.max;
}

}  // namespace

std::optional<std::string> check_key(const Question& question, const std::string& text,
                                     Answer& answer)
{
    answer.name.clear();
    if (whole_number(text, answer.number))  // a number is always an id
        return in_range(question, answer) ? std::nullopt : std::optional<std::string>(KEY_REFUSED);
    if (is_key_name(text, answer.number)) {
        answer.name = text;  // kept as it was given
        return in_range(question, answer) ? std::nullopt : std::optional<std::string>(KEY_REFUSED);
    }
    return key_refused(text);
}

std::optional<std::string> check_number(const Question& question, const std::string& text,
                                        Answer& answer)
{
    if (whole_number(text, answer.number) && in_range(question, answer))
        return std::nullopt;
    return "is not " + number_range(question);
}

std::string number_range(const Question& question)
{
    if (question.min != INT_MIN || question.max != INT_MAX)
        return "a whole number from " + std::to_string(question.min) + " to " +
               std::to_string(question.max) + other_than_0_of(question);
    return zero_refused(question) ? "a whole number other than 0 that fits a 32-bit int"
                                  : "a whole number that fits a 32-bit int";
}

namespace {

std::string number_bounds(const Question& question)
{
    std::string other_than_0 = other_than_0_of(question);
    if (question.min == INT_MIN && question.max == INT_MAX)
        return "";
    if (question.max == INT_MAX)
        return "at least " + std::to_string(question.min) + other_than_0;
    if (question.min == INT_MIN)
        return "at most " + std::to_string(question.max) + other_than_0;
    return "from " + std::to_string(question.min) + " to " + std::to_string(question.max) +
           other_than_0;
}

}  // namespace

std::string number_help(const Question& question)
{
    std::string bounds = number_bounds(question);
    return bounds.empty() && zero_refused(question) ? "not 0" : bounds;
}

std::optional<std::string> check_choice(const Question& question, const std::string& text,
                                        Answer& answer)
{
    if (question.multiple)
        return check_picks(question, text, answer);
    if (is_choice(question, text, answer.number))
        return std::nullopt;
    return "is not one of the choices by name or number" + choices_counted(question, text);
}

std::optional<std::string> check_yes_no(const Question&, const std::string& text, Answer& answer)
{
    if (is_yes_no(text, answer.number))
        return std::nullopt;
    return "is not yes or no";
}

std::optional<std::string> check_name(const Question& question, const std::string& text,
                                      Answer& answer)
{
    if (text.empty() || has_space(text))
        return question.from_file ? "is not one word" : "is not a model name (one word)";
    return held_to_text_rules(question, text, answer);
}

std::optional<std::string> check_decimal(const Question& question, const std::string& text,
                                         Answer& answer)
{
    std::optional<std::string> shortest = shortest_decimal(text);
    if (!shortest)
        return "is not a decimal number (digits, and a point and digits if need be; at most " +
               std::to_string(DECIMAL_DIGITS) + " on each side)";
    if ((!question.decimal_min.empty() && compare_decimals(*shortest, question.decimal_min) < 0) ||
        (!question.decimal_max.empty() && compare_decimals(*shortest, question.decimal_max) > 0))
        return "is not a decimal number " + decimal_bounds(question);
    if (question.places >= 0 && decimal_places(*shortest) > question.places)
        return "has more than " + std::to_string(question.places) +
               (question.places == 1 ? " digit" : " digits") + " after the point";
    answer.name = *shortest;
    return std::nullopt;
}

std::string decimal_bounds(const Question& question)
{
    const std::string& low = question.decimal_min;
    const std::string& high = question.decimal_max;
    if (!low.empty() && !high.empty())
        return "from " + low + " to " + high;
    if (!low.empty())
        return "of at least " + low;
    return high.empty() ? "" : "of at most " + high;
}

std::optional<std::string> check_text(const Question& question, const std::string& text,
                                      Answer& answer)
{
    if (text.empty())
        return std::string("is empty");
    return held_to_text_rules(question, text, answer);
}
