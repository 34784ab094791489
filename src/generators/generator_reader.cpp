// Reading a generator file: its TOML, checked part by part, into the same
// description as a built-in generator.

#include <algorithm>
#include <climits>
#include <span>
#include <unordered_set>

#include "base/device_names.h"
#include "base/line_ends.h"
#include "base/visible_text.h"
#include "generator_reading.h"
#include "generators/answer_kinds.h"
#include "generators/answers.h"
#include "generators/generator_name.h"
#include "generators/generator_script.h"
#include "question_reading.h"
#include "script_file/script_file.h"
#include "template/template.h"
#include "toml_errors.h"
#include "toml_reader.h"

namespace {

// Whether a generator file takes the key in some table: the file's own, a
// question's, a choice's, and every kind's own.
bool is_file_key(const std::string& key)
{
    auto in = [&](const auto& keys) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    std::span<const AnswerKindInfo> kinds = answer_kinds();
    return in(FILE_KEYS) || in(QUESTION_KEYS) || in(CHOICE_KEYS) ||
           std::any_of(kinds.begin(), kinds.end(), [&](const AnswerKindInfo& info) {
               return in(info.keys) || in(info.keys_when_multiple);
           });
}

// Inside a section over picks, {{value}} and {{name}} are the pick's: no
// answer or counter of a generator with such a question may be named so.
void refuse_pick_names(Reader& reader, const toml::table& file, const Generator& generator,
                       const TemplateNames& names)
{
    // The two names are reserved only where a multiple choice exists; other generators may use
    // them for answers and counters.
    if (std::none_of(generator.questions.begin(), generator.questions.end(),
                     [](const Question& question) { return question.multiple; }))
        return;
    for (const char* taken : {"value", "name"}) {
        bool answer =
            std::any_of(names.answers.begin(), names.answers.end(),
                        [&](const TemplateNames::Answer& one) { return one.name == taken; });
        bool counter =
            std::any_of(names.counters.begin(), names.counters.end(),
                        [&](const TemplateNames::Counter& one) { return one.name == taken; });
        if (answer || counter)
            reader.fail(file.source().begin, std::string("the ") + (answer ? "answer" : "counter") +
                                                 " '" + taken + "' takes the name of a pick's " +
                                                 taken + " (the generator has a multiple choice)");
    }
}

// Whether a question always has an answer: asked whatever the answers
// before it, or given a default that is there whenever it is not asked.
// NOLINTNEXTLINE(misc-no-recursion): the chain of defaults runs back, and ends
bool always_answered(const Generator& generator, const Question& question)
{
    return question.when.empty() || !question.default_text.empty() ||
           (question.default_from != NO_QUESTION &&
            always_answered(generator, generator.questions[question.default_from]));
}

// What the template may do with a question's answer: one asked only when
// earlier answers say so, and without a default that is always there, has
// a value only inside the sections that hold its conditions: a yes-no's,
// or a choice's name among those its condition lists.
TemplateNames::Answer template_name(const Generator& generator, const Question& question)
{
    TemplateNames::Answer name = template_answer(question);
    if (always_answered(generator, question))
        return name;
    name.unless = condition_text(generator, question);
    if (question.default_from != NO_QUESTION)
        name.no_value = "its default, the answer to " +
                        generator.questions[question.default_from].answer + ", may have none";
    for (const Condition& condition : question.when) {
        std::vector<long long> choices(condition.choices.begin(), condition.choices.end());
        name.inside.push_back({condition.question, condition.yes, choices});
    }
    return name;
}

void read_counters(Reader& reader, const toml::table& file, const std::vector<Question>& questions,
                   TemplateNames& names)
{
    const toml::node* node = file.get("counters");
    if (node == nullptr)
        return;
    const toml::table* counters = node->as_table();
    if (counters == nullptr) {
        reader.fail(node->source().begin, "'counters' must be a table of whole numbers");
        return;
    }
    // Answers and counters are both used as tags in the template, so one name may not serve for
    // both. The questions must have been read before this.
    std::unordered_set<std::string> answers;
    for (const Question& question : questions)
        answers.insert(question.answer);
    for (auto&& [key, value] : *counters) {
        std::string name(key.str());
        Position at = key.source().begin;
        const toml::value<std::int64_t>* first = value.as_integer();
        // A chain, so one counter yields one problem at most, and it is added to the names when
        // none of the tests objects.
        if (!is_tag_name(name))
            reader.fail(at, "'" + name + "' is not a name for a counter");
        else if (first == nullptr || first->get() < INT_MIN || first->get() > INT_MAX)
            reader.fail(value.source().begin, "the counter '" + name +
                                                  "' must start at a whole number that fits a "
                                                  "32-bit int");
        else if (answers.count(name) != 0)
            reader.fail(at, "the counter '" + name + "' has the name of an answer");
        else
            names.counters.push_back({name, first->get()});
    }
}

// Why the text of a file name's template, outside its tags, may not stand in
// a plain file name of the current folder, and where; or nothing.
std::optional<TemplateError> output_text_problem(const std::string& text)
{
    if (text.empty())
        return TemplateError{0, "'output' is empty"};
    bool absolute = text[0] == '/' || text[0] == '\\' ||
                    (text.size() > 1 && text[1] == ':' &&
                     std::isalpha(static_cast<unsigned char>(text[0])) != 0);
    if (absolute)
        return TemplateError{0, "'output' is an absolute path: the script goes to the current "
                                "folder, by a plain file name"};
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "{{") == 0) {
            std::size_t close = text.find("}}", at);
            if (close == std::string::npos)
                break;  // the template's own check says so
            at = close + 1;
            continue;
        }
        if (std::optional<std::string> problem = file_name_character_problem(text[at]))
            return TemplateError{at, "the file name " + *problem};
    }
    return std::nullopt;
}

// Why a file name without tags, which every run would refuse, is no plain
// file name of the current folder; or nothing.
std::optional<std::string> fixed_name_problem(const std::string& text)
{
    if (text.find("{{") != std::string::npos)
        return std::nullopt;  // what the answers make is seen to at each run
    std::optional<std::string> problem = file_name_problem(text);
    if (!problem && is_temporary_name(text))
        problem = std::string("has the form of the program's temporary files (") +
                  temporary_name_form() + ")";
    if (problem)
        return "the file name '" + visible_text(text) + "' " + *problem;
    return std::nullopt;
}

// A file saved as UTF-16, as some Windows editors save text: it starts with
// the byte-order mark of either order, or its first character has a zero byte.
bool is_utf16(const std::string& text)
{
    return text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0 ||
           (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0'));
}

// Whether the problem is of a use of one of `answers` (as "the tag 'A'
// ..." is); a section left open is one whatever the answer's kind.
bool names_any(const TemplateError& error, const std::vector<std::string>& answers)
{
    if (error.message.find("is left open") != std::string::npos)
        return false;
    return std::any_of(answers.begin(), answers.end(), [&](const std::string& answer) {
        return error.message.find("'" + answer + "'") != std::string::npos ||
               error.message.find("'" + answer + ".") != std::string::npos ||
               error.message.find("{{#" + answer + "}}") != std::string::npos;
    });
}

// What a template's problem says in a generator file.
std::string problem_words(const TemplateError& error)
{
    return error.unsupported ? error.message + " is not allowed in a generator file"
                             : error.message;
}

// The file the script goes to, `output`: a template of a plain file name.
void read_output(Reader& reader, const toml::table& file, const TemplateNames& names,
                 Generator& made)
{
    const toml::node* node = file.get("output");
    if (node == nullptr)
        return;
    Position top{1, 1};
    std::size_t mark = reader.mark();
    std::string text = reader.text(file, "output", false, top);
    if (reader.failed_since(mark))
        return;
    if (auto problem = output_text_problem(text)) {
        reader.fail(reader.string_position(*node, problem->offset), problem->message);
        return;
    }
    auto compiled = std::make_shared<ScriptTemplate>();
    for (const TemplateError& error : ScriptTemplate::compile_all(text, names, *compiled))
        reader.fail(reader.string_position(*node, error.offset), problem_words(error));
    if (std::optional<std::string> problem = fixed_name_problem(text))
        reader.fail(reader.string_position(*node, 0), *problem);
    made.output_text = text;
    made.output = compiled;
}

}  // namespace

std::string FileProblem::text() const
{
    // A problem of the whole file, such as one that cannot be read, has no place to print:
    // "a.toml: is a folder".
    if (line == 0)
        return path + ": " + message;
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::optional<FileProblem> read_generator_text(std::string text, const std::string& path,
                                               const std::vector<std::string>& taken,
                                               std::unique_ptr<Generator>& generator)
{
    if (is_utf16(text))
        return FileProblem{path, 0, 0,
                           "is UTF-16 text, which a generator file is not: save it as UTF-8"};
    text = normalised(std::move(text));
    toml::parse_result parsed = toml::parse(text, path);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        Position at = error.source().begin;
        return FileProblem{path, at.line, at.column,
                           toml_error_words(error.description(), text, at.line, at.column)};
    }
    const toml::table& file = parsed.table();
    Reader reader(path, text, is_file_key);
    Position top{1, 1};
    reader.only_keys(file, {FILE_KEYS.begin(), FILE_KEYS.end()}, "");
    auto made = std::make_unique<Generator>();
    std::size_t name_mark = reader.mark();
    made->name = reader.text(file, "name", true, top);
    if (!reader.failed_since(name_mark) && is_device_name(made->name))
        reader.fail(file.get("name")->source().begin,
                    "'" + made->name +
                        "' names a device on Windows, where no file may take its name");
    else if (!reader.failed_since(name_mark) && !is_generator_name(made->name))
        reader.fail(file.get("name")->source().begin,
                    "'" + made->name +
                        "' is not a generator's name (a-z, 0-9 and '-', starting "
                        "with a letter)");
    else if (!reader.failed_since(name_mark) &&
             std::find(taken.begin(), taken.end(), made->name) != taken.end())
        reader.fail(file.get("name")->source().begin,
                    "the name '" + made->name + "' is taken by another generator");
    std::string title = reader.text(file, "title", true, top);
    made->summary = reader.text(file, "summary", true, top);
    std::string failure = reader.text(file, "failure", false, top);
    std::size_t template_mark = reader.mark();
    std::string script = reader.text(file, "template", true, top, true);
    bool template_read = !reader.failed_since(template_mark);
    QuestionsRead asked =
        read_questions(reader, file, failure.empty() ? "fatal error" : failure, made->questions);
    TemplateNames names;
    names.numbers = SCRIPT_NUMBERS;
    for (const Question& question : made->questions)
        names.answers.push_back(template_name(*made, question));
    std::size_t names_mark = reader.mark();
    read_counters(reader, file, made->questions, names);
    refuse_pick_names(reader, file, *made, names);
    auto compiled = std::make_shared<ScriptTemplate>();
    // A template is checked against the answers and counters once their
    // names are right; the uses of an answer of no known kind once it has one.
    bool names_read = asked.names_read && !reader.failed_since(names_mark);
    if (template_read && names_read) {
        for (const TemplateError& error : ScriptTemplate::compile_all(script, names, *compiled))
            if (!names_any(error, asked.kind_unknown))
                reader.fail(reader.string_position(*file.get("template"), error.offset),
                            problem_words(error));
        for (const TemplateError& warning : compiled->warnings()) {
            Position at = reader.string_position(*file.get("template"), warning.offset);
            made->warnings.push_back(
                FileProblem{path, at.line, at.column, "warning: " + warning.message}.text());
        }
        read_output(reader, file, names, *made);
    }
    if (reader.failed()) {
        FileProblem first = reader.problems.front();
        first.generator = made->name;
        for (std::size_t index = 1; index < reader.problems.size(); ++index)
            first.more.push_back(reader.problems[index].text());
        return first;
    }
    made->title = "gen script > " + title;
    made->menu_text = title;
    made->startup_discard = false;
    made->source = path;
    made->counters = names.counters;
    made->template_text = std::move(script);
    made->compiled = compiled;
    generator = std::move(made);
    return std::nullopt;
}

std::optional<FileProblem> read_generator_file(const std::string& path,
                                               const std::vector<std::string>& taken,
                                               std::unique_ptr<Generator>& generator)
{
    std::string text;
    if (std::optional<std::string> problem = read_generator_bytes(path, text))
        return FileProblem{path, 0, 0, *problem};
    return read_generator_text(std::move(text), path, taken, generator);
}
