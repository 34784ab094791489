// A generator's script for a set of answers: its compiled template with the
// answers filled in, sized ahead and written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generators/answers.h"
#include "generators/generator.h"
#include "template/script_out.h"
#include "template/template.h"

// What a template may do with a question's answer: its name, its use, what
// operations take, its choices' names.
TemplateNames::Answer template_answer(const Question& question);

// Whether a choice's value is a whole number a script may hold, written as
// one ("22", "-5"; not "022" nor "+5"); its number in `number`.
bool whole_value(const std::string& value, long long* number = nullptr);

// The names a generator's template may use: its answers and its counters.
TemplateNames template_names(const Generator& generator);

// The generator's compiled template; a built-in's is compiled here, once.
const ScriptTemplate& compiled_template(const Generator& generator);

// Why `name` is no plain file name of the current folder on either system
// ("has a folder part"), or nothing; and why one character may stand in none.
std::optional<std::string> file_name_problem(const std::string& name);
std::optional<std::string> file_name_character_problem(char c);

// The file a generator's script goes to for these answers, when it names
// its own (else ""), or why the name they make is no plain file name.
constexpr std::size_t FILE_NAME_LIMIT = 255;  // bytes
std::optional<std::string> script_file_name(const Generator& generator, const Answers& answers,
                                            std::string& name);

class GeneratorScript {
public:
    GeneratorScript(const Generator& generator, const Answers& answers);
    // The same answers in another of the generator's templates (its file name's).
    GeneratorScript(const ScriptTemplate& other, const Generator& generator,
                    const Answers& answers);

    ContentSize size(std::uint64_t most = UINT64_MAX) const;
    // Why the script may not be written (a counter past 2147483647), or nothing.
    std::optional<std::string> refusal() const;
    // Stops early once `out` takes no more (a full disk, say).
    void write(ScriptOut& out) const;

private:
    const ScriptTemplate& template_;
    std::vector<std::string> values_;  // each answer as the script shows it
    std::vector<long long> numbers_;   // each answer's number (a count's repetitions)
    Picks picks_;                      // a multiple choice's picks; empty without one
};
