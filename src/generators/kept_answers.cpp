#include "generators/kept_answers.h"

#include <algorithm>
#include <string_view>

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "base/error_report.h"
#include "base/visible_text.h"
#include "generator_file.h"

namespace {

// Far more than any generator's answers take.
constexpr FileBounds KEPT_FILE = {1 << 16, "is larger than 64 KiB, more than kept answers take",
                                  "a file of kept answers"};

// Generator names are a-z, 0-9 and '-': never a path of their own.
bool is_plain_name(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// A TOML basic string holding `text`, which holds no control character.
std::string quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The answer as the kept file has it, or "" when it is not kept.
std::string kept_value(const Question& question, const Answer& answer)
{
    switch (question.kind) {
    case ANSWER_KEY:
        return answer.name.empty() ? std::to_string(answer.number) : quoted(answer.name);
    case ANSWER_NUMBER:
    case ANSWER_COUNT:
        return std::to_string(answer.number);
    case ANSWER_YES_NO:
        return answer.number != 0 ? "true" : "false";
    case ANSWER_NAME:
        return has_unsafe_text(answer.name) || answer.name.empty() ? "" : quoted(answer.name);
    case ANSWER_CHOICE:
        break;
    }
    if (!question.multiple)
        return quoted(question.choices[static_cast<std::size_t>(answer.number - 1)].name);
    std::string list = "[";
    for (int pick : answer.picks)
        list += (list.size() > 1 ? ", " : "") +
                quoted(question.choices[static_cast<std::size_t>(pick - 1)].name);
    return list + "]";
}

// A kept value as it would be typed, or why it is none an answer has.
std::optional<std::string> typed_text(const toml::node& value, std::string& text)
{
    if (const auto* number = value.as_integer()) {
        text = std::to_string(number->get());
        return std::nullopt;
    }
    if (const auto* yes = value.as_boolean()) {
        text = yes->get() ? "yes" : "no";
        return std::nullopt;
    }
    if (const auto* words = value.as_string()) {
        text = words->get();
        if (const char* problem = unsafe_text_problem(text))
            return problem;
        return std::nullopt;
    }
    const auto* list = value.as_array();
    if (list == nullptr)
        return "is not a value an answer has";
    text.clear();
    for (const toml::node& item : *list) {
        std::string one;
        if (!item.is_string() || typed_text(item, one))
            return "is not a list of choices";
        text += (text.empty() ? "" : ",") + one;
    }
    return std::nullopt;
}

}  // namespace

std::string kept_answers_path(const std::string& name, std::string& problem)
{
    if (!is_plain_name(name)) {
        problem = "'" + name + "' is no name for a file";
        return "";
    }
    std::string folder = kept_answers_folder(problem);
    return folder.empty() ? "" : folder + name + ".toml";
}

std::string kept_answers_text(const Generator& generator, const Answers& answers)
{
    std::string text = "# The last answers given to " + generator.name +
                       ", kept by script-generator\n# for --again and as the questions' "
                       "defaults.\n";
    for (std::size_t index = 0; index < generator.questions.size(); ++index) {
        const Question& question = generator.questions[index];
        if (!is_asked(generator, question, answers))
            continue;
        std::string value = kept_value(question, answers.at(index));
        if (!value.empty())
            text += question.answer + " = " + value + "\n";
    }
    return text;
}

std::optional<std::string> parse_kept_answers(const std::string& file, KeptAnswers& kept)
{
    kept.clear();
    std::string text = normalised(file);  // written with CR LF on Windows
    if (const char* problem = unsafe_text_problem(text, true))
        return problem;
    toml::parse_result parsed = toml::parse(text);
    if (!parsed)
        return "is not TOML: " + std::string(parsed.error().description());
    for (const auto& [key, value] : parsed.table()) {
        std::string name(key.str());
        if (const char* problem = unsafe_text_problem(name))
            return std::string("has an answer's name that ") + problem;
        KeptAnswer answer{name, ""};
        if (std::optional<std::string> problem = typed_text(value, answer.text))
            return name + " " + *problem;
        kept.push_back(std::move(answer));
    }
    return std::nullopt;
}

std::optional<KeptAnswers> read_kept_answers(const Generator& generator)
{
    std::string problem;
    std::string path = kept_answers_path(generator.name, problem);
    if (path.empty())
        return std::nullopt;
    std::string text;
    bool missing = false;
    std::optional<std::string> unread = read_bounded_file(path, text, KEPT_FILE, &missing);
    if (missing)
        return std::nullopt;  // nothing kept yet
    KeptAnswers kept;
    if (!unread)
        unread = parse_kept_answers(text, kept);
    if (unread) {
        report_error(path + ": " + *unread + "; the answers kept there are not used");
        return std::nullopt;
    }
    return kept;
}

const std::string* kept_text(const KeptAnswers& kept, const std::string& name)
{
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&](const KeptAnswer& answer) { return answer.name == name; });
    return found == kept.end() ? nullptr : &found->text;
}
