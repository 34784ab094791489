// A generator's answers, and when each question is asked.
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

// The answer as it would be typed: a key's name as given or its id, a
// number, a text, yes or no, a choice's name, picks' names with commas.
std::string typed_form(const Question& question, const Answer& answer);

// The default of the question at `index` for the answers to the questions
// before it: its own, or the earlier answer it takes as it would be typed
// (none when that question had no answer).
std::string default_of(const Generator& generator, std::size_t index, const Answers& answers);

// What must hold for `question` to be asked: "ARMOUR is yes and WEAPON is
// pistol or shotgun".
std::string condition_text(const Generator& generator, const Question& question);
