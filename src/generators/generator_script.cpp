#include "generators/generator_script.h"

#include <memory>

const ScriptTemplate& compiled_template(const Generator& generator)
{
    if (!generator.compiled) {
        TemplateNames names;
        for (const Question& question : generator.questions)
            names.answers.push_back({question.answer, question.kind == ANSWER_COUNT});
        names.counters = generator.counters;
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
        const Answer& answer = answers.at(index);
        values_.push_back(generator.questions[index].kind == ANSWER_NAME
                              ? answer.name
                              : std::to_string(answer.number));
        numbers_.push_back(answer.number);
    }
}

ScriptSize GeneratorScript::size() const
{
    return template_.size(values_, numbers_);
}

void GeneratorScript::write(ScriptOut& out) const
{
    template_.render(out, values_, numbers_);
}
