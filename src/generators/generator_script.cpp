#include "generators/generator_script.h"

#include <memory>

AnswerUse template_use(const Question& question)
{
    if (question.multiple)
        return USE_PICKS;
    return template_use(question.kind);
}

AnswerUse template_use(AnswerKind kind)
{
    switch (kind) {
    case ANSWER_COUNT:
        return USE_COUNT;
    case ANSWER_YES_NO:
        return USE_YES_NO;
    case ANSWER_CHOICE:
        return USE_CHOICE;
    default:
        return USE_VALUE;
    }
}

TemplateNames template_names(const Generator& generator)
{
    TemplateNames names;
    for (const Question& question : generator.questions)
        names.answers.push_back({question.answer, template_use(question)});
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
        if (question.kind == ANSWER_NAME)
            values_.push_back(answer.name);
        else if (question.kind == ANSWER_YES_NO)
            values_.push_back(answer.number != 0 ? "true" : "false");
        else if (question.kind == ANSWER_CHOICE)
            values_.push_back(question.choices[static_cast<std::size_t>(answer.number - 1)].value);
        else
            values_.push_back(std::to_string(answer.number));
        numbers_.push_back(answer.number);
    }
}

std::optional<std::string> GeneratorScript::refusal() const
{
    return template_.counter_past_limit(numbers_);
}

ContentSize GeneratorScript::size() const
{
    return template_.size(values_, numbers_, picks_);
}

void GeneratorScript::write(ScriptOut& out) const
{
    template_.render(out, values_, numbers_, picks_);
}
