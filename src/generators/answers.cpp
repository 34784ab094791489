#include "generators/answers.h"

#include <algorithm>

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
        int number = answers.at(condition.question).number;
        if (generator.questions[condition.question].kind == ANSWER_YES_NO)
            return (number == 1) == condition.yes;
        return std::find(condition.choices.begin(), condition.choices.end(), number) !=
               condition.choices.end();
    });
}

std::string condition_text(const Generator& generator, const Question& question)
{
    std::string text;
    for (const Condition& condition : question.when) {
        const Question& earlier = generator.questions[condition.question];
        text += (text.empty() ? "" : " and ") + earlier.answer + " is ";
        if (earlier.kind == ANSWER_YES_NO) {
            text += condition.yes ? "yes" : "no";
            continue;
        }
        for (std::size_t index = 0; index < condition.choices.size(); ++index)
            text += (index == 0                              ? ""
                     : index + 1 == condition.choices.size() ? " or "
                                                             : ", ") +
                    earlier.choices[static_cast<std::size_t>(condition.choices[index] - 1)].name;
    }
    return text;
}
