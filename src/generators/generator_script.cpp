#include "generators/generator_script.h"

#include <memory>

#include "generators/answer_kinds.h"

TemplateNames::Answer template_answer(const Question& question)
{
    TemplateNames::Answer answer{question.answer, template_use(question)};
    answer.value = kind_info(question.kind).value;
    for (const Choice& choice : question.choices)
        answer.choices.push_back(choice.name);
    return answer;
}

TemplateNames template_names(const Generator& generator)
{
    TemplateNames names;
    for (const Question& question : generator.questions)
        names.answers.push_back(template_answer(question));
    names.counters = generator.counters;
    return names;
}

const ScriptTemplate& compiled_template(const Generator& generator)
{
    if (!generator.compiled) {
        TemplateNames names = template_names(generator);
        auto compiled = std::make_shared<ScriptTemplate>();
        // A built-in's template is right (the tests compile each one); were it
        // not, it would write nothing rather than end the program.
        if (ScriptTemplate::compile(generator.template_text, names, *compiled))
            *compiled = ScriptTemplate{};
        generator.compiled = compiled;
    }
    return *generator.compiled;
}

GeneratorScript::GeneratorScript(const Generator& generator, const Answers& answers)
    : template_(compiled_template(generator))
{
    values_.reserve(generator.questions.size());
    numbers_.reserve(generator.questions.size());
    for (std::size_t index = 0; index < generator.questions.size(); ++index) {
        const Question& question = generator.questions[index];
        const Answer& answer = answers.at(index);
        if (question.multiple) {
            picks_.resize(generator.questions.size());
            for (int position : answer.picks) {
                const Choice& choice = question.choices[static_cast<std::size_t>(position - 1)];
                picks_[index].push_back({choice.value, choice.name});
            }
            values_.emplace_back();
            numbers_.push_back(static_cast<long long>(answer.picks.size()));
            continue;
        }
        values_.push_back(kind_info(question.kind).script_value(question, answer));
        numbers_.push_back(answer.number);
    }
}

std::optional<std::string> GeneratorScript::refusal() const
{
    return template_.past_limit(numbers_, picks_);
}

ContentSize GeneratorScript::size() const
{
    return template_.size(values_, numbers_, picks_);
}

void GeneratorScript::write(ScriptOut& out) const
{
    template_.render(out, values_, numbers_, picks_);
}
