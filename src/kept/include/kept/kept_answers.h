// The last answers given to each generator, as values: what a run keeps of
// its answers, the kept file's text for them, and that text read back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generators/answers.h"
#include "generators/generator.h"

// The TOML type of a kept value.
enum KeptType { KEPT_INTEGER, KEPT_BOOLEAN, KEPT_TEXT, KEPT_LIST };

// One kept answer: its name, its value as it would be typed (a list's
// items with commas between), and its type.
struct KeptAnswer {
    std::string name;
    std::string text;
    KeptType type = KEPT_TEXT;
    std::vector<std::string> items = {};  // of a list
    bool one_pick_each = true;            // of a list: no item holds a comma

    bool operator==(const KeptAnswer& other) const = default;
};

// The answers kept for a generator.
struct KeptAnswers {
    std::vector<KeptAnswer> answers;

    // The same answers, in whatever order.
    bool operator==(const KeptAnswers& other) const;
};

// What is kept of the answers to the questions asked: keys as given (an id,
// or a name), numbers, names, choices by name, yes and no as booleans. An
// answer that could not be shown safely is left out.
KeptAnswers kept_form(const Generator& generator, const Answers& answers);

// The kept file's text for the answers kept for the generator `name`.
std::string kept_answers_text(const std::string& name, const KeptAnswers& kept);

// The same for the answers given.
std::string kept_answers_text(const Generator& generator, const Answers& answers);

// Reads a kept file's text; why it is broken, or nothing.
std::optional<std::string> parse_kept_answers(const std::string& file, KeptAnswers& kept);

// The answer kept as `name`, if one is kept, and its text.
const KeptAnswer* kept_answer(const KeptAnswers& kept, const std::string& name);
const std::string* kept_text(const KeptAnswers& kept, const std::string& name);

// Why a kept value is not of the type the program keeps for `question`
// (a number for a name, a list for a yes-no...), or nothing.
std::optional<std::string> kept_misfit(const Question& question, const KeptAnswer& kept);
