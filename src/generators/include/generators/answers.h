// A generator's answers, and the checks an answer given on the command line
// passes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "generators/generator.h"

// The question of `generator` whose answer is named `answer`, if it has one.
std::optional<std::size_t> question_answering(const Generator& generator,
                                              const std::string& answer);

// One answer for each of the generator's questions, by the question's place.
class Answers {
public:
    explicit Answers(const Generator& generator);

    Answer& at(std::size_t question) { return answers_[question]; }
    const Answer& at(std::size_t question) const { return answers_[question]; }

private:
    std::vector<Answer> answers_;
};

// Whether `question` of `generator` is asked, for the answers to the
// questions before it.
bool is_asked(const Generator& generator, const Question& question, const Answers& answers);

// What must hold for `question` to be asked: "ARMOUR is yes and WEAPON is
// pistol or shotgun".
std::string condition_text(const Generator& generator, const Question& question);

// The text with its ASCII capitals in lower case: choice names, yes and no
// and key names are matched in any case.
std::string lower_case(std::string text);

// Why an answer given on the command line is refused ("is not a key id or
// key name"), or nothing: the answer is then stored in `answer`. Checked as
// the dialogue checks it, and more strictly where nobody is there to see a
// cut: a name must be one word of at most its limit of bytes, with no
// control character.
std::optional<std::string> check_answer(const Question& question, const std::string& text,
                                        Answer& answer);
