#include "generators/answer_kinds.h"

#include "base/english_list.h"
#include "kind_keys.h"

#include <algorithm>

#include "generators/key_codes.h"
#include "kind_checks.h"

namespace {

std::string number_value(const Question&, const Answer& answer)
{
    // Keys, numbers and counts share this, so a key goes into the script as its number and not as
    // the name typed.
    return std::to_string(answer.number);
}

std::string name_value(const Question&, const Answer& answer)
{
    // The decimal row uses this too: a decimal is written from the text in name, not from number.
    return answer.name;
}

std::string chosen_value(const Question& question, const Answer& answer)
{
    // Choices are numbered from 1, so number 1 picks choices[0]. The answer must lie between 1 and
    // the number of choices, as nothing is tested here.
    return question.choices[static_cast<std::size_t>(answer.number - 1)].value;
}

// A key's name as --keys spells it, however it was given ("F5" for 116 or f5).
std::string key_name(const Question&, const Answer& answer)
{
    return key_name_of(answer.number);
}

// The name of the choice chosen.
std::string chosen_name(const Question& question, const Answer& answer)
{
    return question.choices[static_cast<std::size_t>(answer.number - 1)].name;
}

std::string yes_no_value(const Question&, const Answer& answer)
{
    return answer.number != 0 ? "true" : "false";
}

std::string no_note(const Question&)
{
    return "";
}

std::string decimal_note(const Question& question)
{
    std::string note = decimal_bounds(question);
    // A negative places sets no limit, while 0 still gives "at most 0 after the point". The
    // semicolon appears only after bounds: with none and places 2 the note is "at most 2 after the
    // point". The std::string is needed because two character pointers cannot be added.
    if (question.places >= 0)
        note += (note.empty() ? "" : "; ") + std::string("at most ") +
                std::to_string(question.places) + " after the point";
    return note;
}

std::string text_note(const Question& question)
{
    return "at most " + std::to_string(question.max_bytes) + " bytes";
}

std::string yes_no_note(const Question&)
{
    return "yes or no";
}

// "pistol, shotgun or sniper".
std::string one_of(const std::vector<std::string>& names)
{
    return listed(names, " or ");
}

std::vector<std::string> choice_names(const Question& question)
{
    // Sized beforehand, because std::transform assigns to elements that must already exist.
    std::vector<std::string> names(question.choices.size());
    std::transform(question.choices.begin(), question.choices.end(), names.begin(),
                   [](const Choice& choice) { return choice.name; });
    return names;
}

std::string choices_note(const Question& question)
{
    return one_of(choice_names(question));
}

std::vector<std::string> none_offered(const Question&)
{
    return {};
}

std::vector<std::string> key_names_offered(const Question&)
{
    return key_names();
}

std::vector<std::string> yes_no_offered(const Question&)
{
    return {"yes", "no"};
}

// Constant, so that no run spends a moment making it.
// clang-format off
constexpr std::array<AnswerKindInfo, 8> KINDS = {{
        {ANSWER_KEY, "key", check_key, KEPT_AS_KEY, USE_VALUE, VALUE_WHOLE, number_value,
         DEFAULT_STRING | DEFAULT_INTEGER, "a key name or id", {}, {}, read_no_keys, write_no_keys,
         false, no_note, key_names_offered, key_name},
        {ANSWER_NUMBER, "number", check_number, KEPT_AS_NUMBER, USE_VALUE, VALUE_WHOLE, number_value,
         DEFAULT_INTEGER, "a whole number", {"min", "max", "zero"}, {}, read_number_keys,
         write_number_keys, false, number_help, none_offered, nullptr},
        {ANSWER_NAME, "name", check_name, KEPT_AS_TEXT, USE_VALUE, VALUE_TEXT, name_value,
         DEFAULT_STRING, "a string", {"max", "chars"}, {}, read_name_keys, write_name_keys, false,
         text_note, none_offered, nullptr},
        {ANSWER_COUNT, "count", check_number, KEPT_AS_NUMBER, USE_COUNT, VALUE_WHOLE, number_value,
         DEFAULT_INTEGER, "a whole number", {"min", "max", "zero"}, {}, read_count_keys,
         write_count_keys, false, number_help, none_offered, nullptr},
        {ANSWER_CHOICE, "choice", check_choice, KEPT_AS_CHOICE, USE_CHOICE, VALUE_TEXT, chosen_value,
         DEFAULT_STRING, "the name of a choice", {"choices", "multiple"}, {"min", "max"},
         read_choice_keys, write_choice_keys, false, choices_note, choice_names, chosen_name},
        {ANSWER_YES_NO, "yes-no", check_yes_no, KEPT_AS_YES_NO, USE_YES_NO, VALUE_OTHER, yes_no_value,
         DEFAULT_BOOLEAN, "true or false", {}, {}, read_no_keys, write_no_keys, false, yes_no_note,
         yes_no_offered, nullptr},
        {ANSWER_DECIMAL, "decimal", check_decimal, KEPT_AS_TEXT, USE_VALUE, VALUE_OTHER, name_value,
         DEFAULT_STRING | DEFAULT_INTEGER | DEFAULT_FLOAT, "a decimal number",
         {"min", "max", "places"}, {}, read_decimal_keys, write_decimal_keys, false, decimal_note,
         none_offered, nullptr},
        {ANSWER_TEXT, "text", check_text, KEPT_AS_TEXT, USE_VALUE, VALUE_TEXT, name_value, DEFAULT_STRING,
         "a string", {"max", "chars"}, {}, read_text_keys, write_text_keys, true, text_note,
         none_offered, nullptr},
}};
// clang-format on

}  // namespace

std::span<const AnswerKindInfo> answer_kinds()
{
    // The span looks into a table that lives as long as the program, so references and pointers to
    // its rows stay valid.
    return KINDS;
}

const AnswerKindInfo& kind_info(AnswerKind kind)
{
    std::span<const AnswerKindInfo> kinds = answer_kinds();
    // The result is dereferenced without a test for the end, so every AnswerKind in use must have
    // its row in KINDS.
    return *std::find_if(kinds.begin(), kinds.end(),
                         [&](const AnswerKindInfo& info) { return info.kind == kind; });
}

const AnswerKindInfo* kind_named(const std::string& name)
{
    std::span<const AnswerKindInfo> kinds = answer_kinds();
    auto found = std::find_if(kinds.begin(), kinds.end(),
                              [&](const AnswerKindInfo& info) { return name == info.name; });
    // An unknown name gives a null pointer, which the caller must test for. The match is exact:
    // "Key" does not find "key".
    return found == kinds.end() ? nullptr : &*found;
}

std::string kind_names(const std::string& last)
{
    std::span<const AnswerKindInfo> kinds = answer_kinds();
    std::vector<std::string> names(kinds.size());
    std::transform(kinds.begin(), kinds.end(), names.begin(),
                   [](const AnswerKindInfo& info) { return info.name; });
    return listed(names, last);
}

bool has_name_text(const Question& question)
{
    return kind_info(question.kind).name_text != nullptr && !question.multiple;
}

AnswerUse template_use(const Question& question)
{
    // multiple goes before the row's own use: a choice question gives USE_CHOICE when one may be
    // picked and USE_PICKS when several may.
    return question.multiple ? USE_PICKS : kind_info(question.kind).use;
}

std::optional<std::string> check_answer(const Question& question, const std::string& text,
                                        Answer& answer)
{
    // An empty result means the text fits the question; otherwise it holds what is wrong.
    return kind_info(question.kind).check(question, text, answer);
}
