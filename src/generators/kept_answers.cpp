/*
 * Turns a generator's answers into TOML text, and reads such a file back as texts spelt the way a
 * user types them. Coming back, the file is read under a size bound, checked for unsafe text,
 * parsed, and checked value by value; one bad value drops the whole file with a report. The TOML
 * type is kept beside each text because kept_misfit() compares it with what kept_value() writes,
 * so a change to one needs the same change in the other.
 */
#include "generators/kept_answers.h"

#include <algorithm>
#include <cctype>
#include <string_view>

// Set before the include, or toml++ would not see it: without exceptions toml::parse() returns a
// result to test instead of throwing.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "base/error_report.h"
#include "base/visible_text.h"
#include "generator_file.h"

namespace {

// Far more than any generator's answers take.
// The program's own file, reached through no link.
constexpr FileBounds KEPT_FILE = {1 << 16, "is larger than 64 KiB, more than kept answers take",
                                  "a file of kept answers", false};

// The answer as the kept file has it, or "" when it is not kept.
std::string kept_value(const Question& question, const Answer& answer)
{
    switch (question.kind) {
    case ANSWER_KEY:
        // A key given by id has an empty name and is kept as an integer (66); one given by name is
        // kept as a quoted text.
        return answer.name.empty() ? std::to_string(answer.number) : toml_string(answer.name);
    case ANSWER_NUMBER:
    case ANSWER_COUNT:
        return std::to_string(answer.number);
    case ANSWER_YES_NO:
        return answer.number != 0 ? "true" : "false";
    case ANSWER_NAME:
        return has_unsafe_text(answer.name) || answer.name.empty() ? "" : toml_string(answer.name);
    case ANSWER_CHOICE:
        break;
    }
    if (!question.multiple)
        return toml_string(question.choices[static_cast<std::size_t>(answer.number - 1)].name);
    // The list starts as "[", so a size above 1 means an item is already in it and the next needs
    // a comma; no picks give "[]".
    std::string list = "[";
    for (int pick : answer.picks)
        list += (list.size() > 1 ? ", " : "") +
                toml_string(question.choices[static_cast<std::size_t>(pick - 1)].name);
    return list + "]";
}

// A kept text, or why it could act on a terminal.
std::optional<std::string> safe_text(const toml::node& value, std::string& text)
{
    // as_string() is null for other types, so callers test is_string() first.
    text = value.as_string()->get();
    if (const char* problem = unsafe_text_problem(text))
        return problem;
    return std::nullopt;
}

// A kept value as it would be typed, and its type; or why it is none an
// answer has.
std::optional<std::string> typed_answer(const toml::node& value, KeptAnswer& answer)
{
    if (const auto* number = value.as_integer()) {
        answer.type = KEPT_INTEGER;
        answer.text = std::to_string(number->get());
        return std::nullopt;
    }
    if (const auto* yes = value.as_boolean()) {
        answer.type = KEPT_BOOLEAN;
        // check_yes_no() takes yes and no, not true and false.
        answer.text = yes->get() ? "yes" : "no";
        return std::nullopt;
    }
    if (value.is_string()) {
        answer.type = KEPT_TEXT;
        return safe_text(value, answer.text);
    }
    const auto* list = value.as_array();
    if (list == nullptr)
        return "is not a value an answer has";
    // The picks are joined the way check_picks() splits them: ["siren", "lights"] becomes
    // "siren,lights".
    answer.type = KEPT_LIST;
    answer.text.clear();
    answer.one_pick_each = true;
    for (const toml::node& item : *list) {
        std::string one;
        if (!item.is_string() || safe_text(item, one))
            return "is not a list of choices";
        // A name with a comma, "a,b", would be split into two picks, so it clears the flag for the
        // whole list and kept_misfit() turns the list down.
        answer.one_pick_each = answer.one_pick_each && one.find(',') == std::string::npos;
        answer.text += (answer.text.empty() ? "" : ",") + one;
    }
    return std::nullopt;
}

}  // namespace

// Returns "" when there is no path. The folder is joined as it is, so it has to end with its
// separator.
std::string kept_answers_path(const std::string& name, std::string& problem)
{
    if (!is_generator_name(name)) {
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
        // A line without a value would be no TOML and would lose the whole file.
        if (!value.empty())
            text += question.answer + " = " + value + "\n";
    }
    return text;
}

// On a problem `kept` may already hold the answers before the bad one, so the caller must drop it,
// as read_kept_answers() does.
std::optional<std::string> parse_kept_answers(const std::string& file, KeptAnswers& kept)
{
    kept.answers.clear();
    kept.file = normalised(file);  // written with CR LF on Windows
    const std::string& text = kept.file;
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
        if (std::optional<std::string> problem = typed_answer(value, answer))
            return name + " " + *problem;
        kept.answers.push_back(std::move(answer));
    }
    return std::nullopt;
}

std::optional<KeptAnswers> read_kept_answers(const Generator& generator)
{
    std::string problem;
    std::string path = kept_answers_path(generator.name, problem);
    if (path.empty())
        return std::nullopt;
    if (std::optional<std::string> unfit = check_folders_for(path)) {
        report_error(*unfit + "; the answers kept there are not used");
        return std::nullopt;
    }
    std::string text;
    bool missing = false;
    // `missing` is tested before `unread`, so that a first run without a file reports nothing.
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

// The pointer leads into `kept`, so it lasts only while `kept` lives and its answers do not
// change.
const KeptAnswer* kept_answer(const KeptAnswers& kept, const std::string& name)
{
    auto found = std::find_if(kept.answers.begin(), kept.answers.end(),
                              [&](const KeptAnswer& answer) { return answer.name == name; });
    return found == kept.answers.end() ? nullptr : &*found;
}

// Null means not kept; a kept empty list gives a pointer to an empty text.
const std::string* kept_text(const KeptAnswers& kept, const std::string& name)
{
    const KeptAnswer* answer = kept_answer(kept, name);
    return answer == nullptr ? nullptr : &answer->text;
}

// Compares types only, not ranges or choices: a count kept as "5" in quotes has the same text as
// the number 5 but is refused.
std::optional<std::string> kept_misfit(const Question& question, const KeptAnswer& kept)
{
    // What kept_value() writes for the question.
    bool fits = false;
    const char* wanted = "";
    if (question.kind == ANSWER_KEY) {
        fits = kept.type == KEPT_INTEGER || kept.type == KEPT_TEXT;
        wanted = "a key's id or name";
    } else if (question.kind == ANSWER_NUMBER || question.kind == ANSWER_COUNT) {
        fits = kept.type == KEPT_INTEGER;
        wanted = "a whole number";
    } else if (question.kind == ANSWER_YES_NO) {
        fits = kept.type == KEPT_BOOLEAN;
        wanted = "true or false";
    } else if (question.multiple) {
        fits = kept.type == KEPT_LIST && kept.one_pick_each;
        wanted = "a list of choices' names";
    } else {
        fits = kept.type == KEPT_TEXT;
        wanted = "a text";
    }
    if (fits)
        return std::nullopt;
    return std::string("does not fit: ") + wanted + " is kept for it";
}
