#include "generators/kept_answers.h"

#include <algorithm>
#include <cctype>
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

// The answer as the kept file has it, or "" when it is not kept.
std::string kept_value(const Question& question, const Answer& answer)
{
    switch (question.kind) {
    case ANSWER_KEY:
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
    std::string list = "[";
    for (int pick : answer.picks)
        list += (list.size() > 1 ? ", " : "") +
                toml_string(question.choices[static_cast<std::size_t>(pick - 1)].name);
    return list + "]";
}

// A kept text as it would be typed, or why it could act on a terminal.
std::optional<std::string> safe_text(const toml::node& value, std::string& text)
{
    text = value.as_string()->get();
    if (const char* problem = unsafe_text_problem(text))
        return problem;
    return std::nullopt;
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
    if (value.is_string())
        return safe_text(value, text);
    const auto* list = value.as_array();
    if (list == nullptr)
        return "is not a value an answer has";
    text.clear();
    for (const toml::node& item : *list) {
        std::string one;
        if (!item.is_string() || safe_text(item, one))
            return "is not a list of choices";
        text += (text.empty() ? "" : ",") + one;
    }
    return std::nullopt;
}

// The kept files this program writes are a small part of TOML: NAME = an
// integer, true or false, a "string" (escaping only " and \\), or a list
// of such strings, one to a line, and # comments. Read here at a fraction
// of a whole TOML parser's cost; a file with anything else goes to the
// parser. Values as they would be typed, or nothing when the file is more.
class SimpleKeptReader {
public:
    explicit SimpleKeptReader(std::string_view text) : text_(text) {}

    bool read(std::vector<KeptAnswer>& answers)
    {
        while (at_ < text_.size()) {
            skip_blanks();
            bool comment = at_ < text_.size() && text_[at_] == '#';
            if (!comment && at_ < text_.size() && text_[at_] != '\n' && !read_answer(answers))
                return false;
            std::size_t end = std::min(text_.find('\n', at_), text_.size());
            if (!comment && at_ != end && text_[at_] != '#')
                return false;  // more after the value
            at_ = end + 1;
        }
        return true;
    }

private:
    void skip_blanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }

    bool read_answer(std::vector<KeptAnswer>& answers)
    {
        std::size_t start = at_;
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 ||
                                      text_[at_] == '-' || text_[at_] == '_'))
            ++at_;
        KeptAnswer answer{std::string(text_.substr(start, at_ - start)), ""};
        skip_blanks();
        if (answer.name.empty() || at_ >= text_.size() || text_[at_] != '=')
            return false;
        ++at_;
        skip_blanks();
        if (std::any_of(answers.begin(), answers.end(),
                        [&](const KeptAnswer& earlier) { return earlier.name == answer.name; }))
            return false;  // given twice: the parser says why
        if (!read_value(answer.text))
            return false;
        skip_blanks();
        answers.push_back(std::move(answer));
        return true;
    }

    bool read_value(std::string& value)
    {
        if (take("true")) {
            value = "yes";
            return true;
        }
        if (take("false")) {
            value = "no";
            return true;
        }
        if (at_ < text_.size() && text_[at_] == '"')
            return read_string(value);
        if (at_ < text_.size() && text_[at_] == '[')
            return read_list(value);
        return read_integer(value);
    }

    bool take(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool read_integer(std::string& value)
    {
        std::size_t start = at_;
        if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+'))
            ++at_;
        std::size_t digits = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            ++at_;
        std::size_t count = at_ - digits;
        if (count == 0 || count > 18 || (count > 1 && text_[digits] == '0'))
            return false;
        value = std::string(text_.substr(text_[start] == '+' ? digits : start, at_ - start));
        return true;
    }

    bool read_string(std::string& value)
    {
        value.clear();
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '"') {
                ++at_;
                return unsafe_text_problem(value) == nullptr;
            }
            if (c == '\n')
                return false;
            if (c == '\\') {
                if (at_ + 1 >= text_.size() || (text_[at_ + 1] != '"' && text_[at_ + 1] != '\\'))
                    return false;
                c = text_[++at_];
            }
            value += c;
        }
        return false;
    }

    bool read_list(std::string& value)
    {
        value.clear();
        ++at_;
        skip_blanks();
        bool first = true;
        while (at_ < text_.size() && text_[at_] != ']') {
            if (!first && !take(","))
                return false;
            skip_blanks();
            std::string item;
            if (at_ >= text_.size() || text_[at_] != '"' || !read_string(item))
                return false;
            value += (first ? "" : ",") + item;
            first = false;
            skip_blanks();
        }
        return take("]");
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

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
        if (!value.empty())
            text += question.answer + " = " + value + "\n";
    }
    return text;
}

std::optional<std::string> parse_kept_answers(const std::string& file, KeptAnswers& kept)
{
    kept.answers.clear();
    kept.file = normalised(file);  // written with CR LF on Windows
    const std::string& text = kept.file;
    if (const char* problem = unsafe_text_problem(text, true))
        return problem;
    if (SimpleKeptReader(text).read(kept.answers))
        return std::nullopt;
    kept.answers.clear();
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
    auto found = std::find_if(kept.answers.begin(), kept.answers.end(),
                              [&](const KeptAnswer& answer) { return answer.name == name; });
    return found == kept.answers.end() ? nullptr : &found->text;
}
