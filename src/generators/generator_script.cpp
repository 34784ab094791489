#include "generators/generator_script.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>

#include "base/ascii_case.h"
#include "base/device_names.h"
#include "base/visible_text.h"

#include "generators/answer_kinds.h"

bool whole_value(const std::string& value, long long* number)
{
    long long read = 0;
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, read);
    bool whole = !value.empty() && error == std::errc() && stop == end &&
                 read >= SCRIPT_NUMBERS.lowest && read <= SCRIPT_NUMBERS.highest &&
                 std::to_string(read) == value;  // written so: no sign or zero before it
    if (whole && number != nullptr)
        *number = read;
    return whole;
}

namespace {

// The first choice of `question` whose value is no whole number, or nullptr.
const Choice* choice_worth_a_text(const Question& question)
{
    auto text = std::find_if(question.choices.begin(), question.choices.end(),
                             [](const Choice& choice) { return !whole_value(choice.value); });
    return text == question.choices.end() ? nullptr : &*text;
}

// Whether arithmetic takes the value chosen of `question`.
bool has_whole_values(const Question& question)
{
    return question.kind == ANSWER_CHOICE && !question.multiple &&
           choice_worth_a_text(question) == nullptr;
}

}  // namespace

TemplateNames::Answer template_answer(const Question& question)
{
    TemplateNames::Answer answer{question.answer, template_use(question)};
    answer.value = kind_info(question.kind).value;
    answer.named = has_name_text(question);
    answer.at_least_one =
        answer.value == VALUE_WHOLE && question.kind != ANSWER_KEY && question.min >= 1;
    for (const Choice& choice : question.choices)
        answer.choices.push_back(choice.name);
    if (question.kind == ANSWER_CHOICE && !question.multiple) {
        const Choice* text = choice_worth_a_text(question);
        answer.whole_values = text == nullptr;
        answer.text_choice = text == nullptr ? "" : text->name;
    }
    return answer;
}

TemplateNames template_names(const Generator& generator)
{
    TemplateNames names;
    for (const Question& question : generator.questions)
        names.answers.push_back(template_answer(question));
    names.counters = generator.counters;
    names.numbers = SCRIPT_NUMBERS;
    return names;
}

// Compiles on the first call and keeps the result in the generator, so later calls skip the work
// and would not notice a changed template_text.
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
    : GeneratorScript(compiled_template(generator), generator, answers)
{
}

GeneratorScript::GeneratorScript(const ScriptTemplate& other, const Generator& generator,
                                 const Answers& answers)
    : template_(other)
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
    // After every number, the whole value chosen of each choice whose
    // values are whole numbers; one not answered has none.
    for (std::size_t index = 0; index < generator.questions.size(); ++index) {
        const Question& question = generator.questions[index];
        const Answer& answer = answers.at(index);
        if (has_whole_values(question)) {
            long long number = 0;
            if (answer.number > 0)
                whole_value(question.choices[static_cast<std::size_t>(answer.number - 1)].value,
                            &number);
            numbers_.push_back(number);
        }
    }
    // After every value, the names {{ANSWER.name}} writes; one not answered has none.
    for (std::size_t index = 0; index < generator.questions.size(); ++index) {
        const Question& question = generator.questions[index];
        const Answer& answer = answers.at(index);
        if (has_name_text(question))
            values_.push_back(answer.number == 0
                                  ? std::string()
                                  : kind_info(question.kind).name_text(question, answer));
    }
}

std::optional<std::string> GeneratorScript::refusal() const
{
    return template_.past_limit(numbers_, picks_);
}

ContentSize GeneratorScript::size(std::uint64_t most) const
{
    return template_.size(values_, numbers_, picks_, most);
}

void GeneratorScript::write(ScriptOut& out) const
{
    template_.render(out, values_, numbers_, picks_);
}

std::optional<std::string> file_name_character_problem(char c)
{
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters without this cast.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f)
        return std::string("holds a control character");
    if (c == '/' || c == '\\')
        return std::string("has a folder part (a script goes to the current folder)");
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
        return std::string("holds '") + c + "', which no file name on Windows takes";
    return std::nullopt;
}

std::optional<std::string> file_name_problem(const std::string& name)
{
    if (name.empty())
        return std::string("is empty");
    if (name == "." || name == "..")
        return std::string("names a folder");
    if (name == "-")  // as -o takes it; a name of the answers is a file's alone
        return std::string("stands for standard output, not for a file");
    if (name.size() > FILE_NAME_LIMIT)
        return "is longer than " + std::to_string(FILE_NAME_LIMIT) + " bytes";
    auto refused = std::find_if(name.begin(), name.end(),
                                [](char c) { return file_name_character_problem(c).has_value(); });
    if (refused != name.end())
        return file_name_character_problem(*refused);
    if (name.back() == '.' || name.back() == ' ')
        return std::string("ends with '") + name.back() + "', which Windows drops";
    if (is_device_file_name(name))
        return std::string("names a device on Windows");
    return std::nullopt;
}

std::optional<std::string> script_file_name(const Generator& generator, const Answers& answers,
                                            std::string& name)
{
    name.clear();
    if (!generator.output)
        return std::nullopt;
    GeneratorScript made(*generator.output, generator, answers);
    std::optional<std::string> problem = made.refusal();
    if (!problem && made.size(FILE_NAME_LIMIT).bytes > FILE_NAME_LIMIT)
        problem = "would be longer than " + std::to_string(FILE_NAME_LIMIT) + " bytes";
    if (!problem) {
        std::stringbuf text;
        ScriptOut out(text);
        made.write(out);
        name = text.str();
        problem = file_name_problem(name);
    }
    if (problem && name.empty())
        return "the script's file name " + *problem;
    if (problem)
        return "the script's file name '" + visible_text(name) + "' " + *problem;
    return std::nullopt;
}
