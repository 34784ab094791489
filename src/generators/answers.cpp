#include "generators/answers.h"

#include "base/english_list.h"

#include <algorithm>

#include "generators/answer_kinds.h"

Answers::Answers(const Generator& generator) : answers_(generator.questions.size()) {}

std::optional<std::size_t> question_answering(const Generator& generator, const std::string& answer)
{
    for (std::size_t index = 0; index < generator.questions.size(); ++index)
        if (generator.questions[index].answer == answer)
            return index;
    return std::nullopt;
}

bool is_asked(const Generator& generator, const Question& question, const Answers& answers)
{
    return std::all_of(question.when.begin(), question.when.end(), [&](const Condition& condition) {
        const Answer& answer = answers.at(condition.question);
        if (generator.questions[condition.question].kind == ANSWER_YES_NO)
            return (answer.number == 1) == condition.yes;
        auto among_listed = [&](int position) {
            return std::find(condition.choices.begin(), condition.choices.end(), position) !=
                   condition.choices.end();
        };
        // Several picks: any of those listed among them.
        if (generator.questions[condition.question].multiple)
            return std::any_of(answer.picks.begin(), answer.picks.end(), among_listed);
        return among_listed(answer.number);
    });
}

std::string typed_form(const Question& question, const Answer& answer)
{
    // Positions count from 1, so position 1 is choices[0]; 0 must never get here.
    auto choice = [&](int position) {
        return question.choices[static_cast<std::size_t>(position - 1)].name;
    };
    switch (kind_info(question.kind).kept) {
    case KEPT_AS_KEY:
        return answer.name.empty() ? std::to_string(answer.number) : answer.name;
    case KEPT_AS_NUMBER:
        return std::to_string(answer.number);
    case KEPT_AS_YES_NO:
        return answer.number != 0 ? "yes" : "no";
    case KEPT_AS_TEXT:
        return answer.name;
    case KEPT_AS_CHOICE:
        break;
    }
    // A number of 0 means no choice, and the test keeps it away from choice().
    if (!question.multiple)
        return answer.number > 0 ? choice(answer.number) : "";
    // Picks are joined in stored order without spaces: picks 1 and 3 of a, b, c give "a,c".
    std::string picks;
    for (int pick : answer.picks)
        picks += (picks.empty() ? "" : ",") + choice(pick);
    return picks;
}

namespace {

// Whether the question at `index` has an answer: asked, or given a default
// (one taken from an earlier answer: the chain runs back, and ends).
// NOLINTNEXTLINE(misc-no-recursion)
bool has_answer(const Generator& generator, std::size_t index, const Answers& answers)
{
    const Question& question = generator.questions[index];
    return is_asked(generator, question, answers) || !question.default_text.empty() ||
           (question.default_from != NO_QUESTION &&
            has_answer(generator, question.default_from, answers));
}

}  // namespace

std::string default_of(const Generator& generator, std::size_t index, const Answers& answers)
{
    const Question& question = generator.questions[index];
    // An earlier question to copy from takes precedence over the question's own default text.
    if (question.default_from == NO_QUESTION)
        return question.default_text;
    if (!has_answer(generator, question.default_from, answers))
        return "";
    // Reads the earlier answer as it is stored. If that question was itself left to its default,
    // the default must already have been put in `answers`.
    return typed_form(generator.questions[question.default_from],
                      answers.at(question.default_from));
}

std::string condition_text(const Generator& generator, const Question& question)
{
    std::string text;
    for (const Condition& condition : question.when) {
        const Question& earlier = generator.questions[condition.question];
        // Several picks: "CHEATS has money or health".
        text +=
            (text.empty() ? "" : " and ") + earlier.answer + (earlier.multiple ? " has " : " is ");
        if (earlier.kind == ANSWER_YES_NO) {
            text += condition.yes ? "yes" : "no";
            continue;
        }
        std::vector<std::string> names(condition.choices.size());
        std::transform(condition.choices.begin(), condition.choices.end(), names.begin(),
                       [&](long long choice) {
                           return earlier.choices[static_cast<std::size_t>(choice - 1)].name;
                       });
        text += listed(names, " or ");
    }
    return text;
}
