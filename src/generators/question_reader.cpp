// A generator file's questions: each read by its kind's descriptor, then
// its default and its `when`.

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/ascii_case.h"
#include "base/slips.h"
#include "generators/answer_kinds.h"
#include "generators/decimal.h"
#include "question_reading.h"
#include "toml_reader.h"

namespace {

// The node as a list of one text or more, or nullptr when it is none.
const toml::array* list_of_texts(const toml::node& node)
{
    const toml::array* texts = node.as_array();
    if (texts == nullptr || texts->empty() ||
        !std::all_of(texts->begin(), texts->end(),
                     [](const toml::node& one) { return one.is_string(); }))
        return nullptr;
    return texts;
}

// A multiple choice's default: a list of its choices' names, checked as an
// answer is (written as one, with commas).
void read_picks_default(Reader& reader, const toml::node& node, Question& question)
{
    const toml::array* names = list_of_texts(node);
    bool none = node.as_array() != nullptr && node.as_array()->empty();
    if (names == nullptr && !none) {
        reader.fail(node.source().begin, "'default' must be a list of its choices' names");
        return;
    }
    if (none)
        question.default_text = "-";  // no pick, as a lone '-' answers
    for (const toml::node& one : none ? toml::array{} : *names)
        question.default_text +=
            (question.default_text.empty() ? "" : ",") + one.as_string()->get();
    Answer checked;
    if (std::optional<std::string> problem = check_answer(question, question.default_text, checked))
        reader.fail(node.source().begin,
                    "the default " + visible_text(question.default_text) + " " + *problem);
}

// The question's default, if it has one: a text for a key (its name, or an
// id as a number) or a name, a whole number for a number or a count; checked
// as an answer to it is.
void read_default(Reader& reader, const toml::table& table, Question& question, bool checkable)
{
    const toml::node* node = table.get("default");
    if (node == nullptr || !checkable)
        return;
    const toml::value<std::string>* text = node->as_string();
    const toml::value<std::int64_t>* number = node->as_integer();
    const toml::value<bool>* yes = node->as_boolean();
    const toml::value<double>* real = node->as_floating_point();
    std::size_t mark = reader.mark();
    AnswerKind kind = question.kind;
    if (question.multiple) {
        read_picks_default(reader, *node, question);
        return;
    }
    const AnswerKindInfo& info = kind_info(kind);
    if (yes != nullptr && (info.defaults & DEFAULT_BOOLEAN) != 0)
        question.default_text = yes->get() ? "yes" : "no";
    else if (number != nullptr && (info.defaults & DEFAULT_INTEGER) != 0)
        question.default_text = std::to_string(number->get());
    else if (real != nullptr && (info.defaults & DEFAULT_FLOAT) != 0)
        question.default_text = reader.written_float(*node, real->get(), "the default");
    else if (text != nullptr && (info.defaults & DEFAULT_STRING) != 0)
        question.default_text = text->get();
    if (real != nullptr && reader.failed_since(mark))
        return;                  // said already
    if (kind == ANSWER_DECIMAL)  // shown as the dialogue shows it: 90 is 90.0
        question.default_text =
            shortest_decimal(question.default_text).value_or(question.default_text);
    if (question.default_text.empty() && text != nullptr && text->get().empty() &&
        (info.defaults & DEFAULT_STRING) != 0) {
        reader.fail(node->source().begin,
                    "'default' is empty: a question without a default leaves it out");
        return;
    }
    if (question.default_text.empty()) {
        reader.fail(node->source().begin, std::string("'default' must be ") + info.default_must_be);
        return;
    }
    if (kind == ANSWER_CHOICE &&
        std::none_of(question.choices.begin(), question.choices.end(),
                     [&](const Choice& choice) { return choice.name == question.default_text; })) {
        reader.fail(node->source().begin,
                    "the default '" + question.default_text + "' names no choice");
        return;
    }
    Answer checked;
    if (std::optional<std::string> problem = check_answer(question, question.default_text, checked))
        reader.fail(node->source().begin,
                    "the default '" + question.default_text + "' " + *problem);
}

// Whether answers of kind `from` may stand as defaults of kind `to`: the
// same kind, or whole numbers for whole numbers or decimals, names and texts
// for each other. A multiple choice takes only another's picks.
bool default_fits(const Question& from, const Question& to)
{
    auto whole = [](AnswerKind kind) { return kind == ANSWER_NUMBER || kind == ANSWER_COUNT; };
    auto words = [](AnswerKind kind) { return kind == ANSWER_NAME || kind == ANSWER_TEXT; };
    if (from.multiple != to.multiple)
        return false;
    return from.kind == to.kind ||
           (whole(from.kind) && (whole(to.kind) || to.kind == ANSWER_DECIMAL)) ||
           (words(from.kind) && words(to.kind));
}

// A default that takes an earlier answer, `default = "{{COLOUR1}}"`: the
// earlier question's place, or NO_QUESTION when the default is no such tag
// (and a problem when it names no earlier answer that fits).
std::size_t read_default_from(Reader& reader, const toml::node& node, const Question& question,
                              const std::vector<Question>& earlier)
{
    const toml::value<std::string>* text = node.as_string();
    if (text == nullptr)
        return NO_QUESTION;
    std::string_view value = text->get();
    bool one_tag =
        value.size() >= 4 && value.substr(0, 2) == "{{" && value.substr(value.size() - 2) == "}}" &&
        value.find("{{", 2) == std::string_view::npos && value.find("}}") == value.size() - 2;
    if (!one_tag && (value.find("{{") != std::string_view::npos ||
                     value.find("}}") != std::string_view::npos)) {
        reader.fail(node.source().begin,
                    "the default '" + visible_text(std::string(value)) +
                        "' holds a tag and more: a default is an answer, or one tag that takes "
                        "an earlier answer, as \"{{MODEL}}\"");
        return NO_QUESTION;
    }
    if (!one_tag)
        return NO_QUESTION;
    std::string name(value.substr(2, value.size() - 4));
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    auto found = std::find_if(earlier.begin(), earlier.end(),
                              [&](const Question& one) { return one.answer == name; });
    std::string said = "the default '" + visible_text(std::string(value)) + "' ";
    if (found == earlier.end()) {
        reader.fail(node.source().begin, said + "names no earlier question's answer");
        return NO_QUESTION;
    }
    if (!default_fits(*found, question)) {
        std::string from = found->multiple ? "several picks" : kind_info(found->kind).name;
        std::string to = question.multiple ? "several picks" : kind_info(question.kind).name;
        reader.fail(node.source().begin, said + "takes the answer to " + name + ", a " + from +
                                             ", which a " + to + " does not take");
        return NO_QUESTION;
    }
    return static_cast<std::size_t>(found - earlier.begin());
}

// Other words for the kinds, as other languages name them: the word, and
// the kind it means.
using KindWord = std::pair<std::string_view, const char*>;
constexpr KindWord KIND_WORDS[] = {
    {"bool", "yes-no"},    {"boolean", "yes-no"}, {"yesno", "yes-no"},  {"int", "number"},
    {"integer", "number"}, {"string", "text"},    {"str", "text"},      {"float", "decimal"},
    {"double", "decimal"}, {"list", "choice"},    {"select", "choice"}, {"enum", "choice"},
    {"repeat", "count"},   {"hotkey", "key"},
};

// The kind that `text`, the name of none, was likely meant to be: a slip
// of the keyboard, or another language's word for it.
const AnswerKindInfo* kind_meant(const std::string& text)
{
    std::string word = lower_case(text);
    const auto* other = std::find_if(std::begin(KIND_WORDS), std::end(KIND_WORDS),
                                     [&](const KindWord& one) { return word == one.first; });
    if (other != std::end(KIND_WORDS))
        return kind_named(other->second);
    std::span<const AnswerKindInfo> kinds = answer_kinds();
    std::vector<std::string_view> names(kinds.size());
    std::transform(kinds.begin(), kinds.end(), names.begin(),
                   [](const AnswerKindInfo& info) { return std::string_view(info.name); });
    std::optional<std::size_t> slip = likely_slip(word, names);
    return slip ? &kinds[*slip] : kind_named(word);
}

// The question's kind, by its name; one misnamed is said, and the kind it
// was likely meant to be is taken for the rest of the check. Null when
// there is no telling.
const AnswerKindInfo* read_kind(Reader& reader, const toml::table& table, const Position& at,
                                bool& kind_read)
{
    std::size_t kind_mark = reader.mark();
    std::string kind_text = reader.text(table, "kind", true, at);
    const AnswerKindInfo* named = kind_named(kind_text);
    kind_read = !reader.failed_since(kind_mark);
    if (!kind_read || named != nullptr)
        return named;
    const AnswerKindInfo* meant = kind_meant(kind_text);
    reader.fail(table.get("kind")->source().begin,
                "unknown kind '" + kind_text + "'" +
                    (meant ? std::string(": did you mean ") + meant->name + "?"
                           : " (" + kind_names() + ")"));
    kind_read = meant != nullptr;
    return meant;
}

void read_question(Reader& reader, const toml::table& table, const std::string& failure,
                   std::vector<Question>& questions, std::unordered_set<std::string>& asked,
                   QuestionsRead& read)
{
    Position at = table.source().begin;
    std::size_t mark = reader.mark();
    std::string answer = reader.text(table, "answer", true, at);
    bool answer_read = !reader.failed_since(mark);
    bool kind_read = false;
    const AnswerKindInfo* named = read_kind(reader, table, at, kind_read);
    AnswerKind kind = named != nullptr ? named->kind : ANSWER_COUNT;
    std::string kind_text = named != nullptr ? named->name : "";
    if (answer_read && !is_tag_name(answer)) {
        reader.fail(table.get("answer")->source().begin,
                    "'" + answer +
                        "' is not a name for an answer (a letter, then letters, digits, "
                        "'-' and '_')");
        answer_read = false;
    }
    if (answer_read && !asked.insert(answer).second)
        reader.fail(table.get("answer")->source().begin,
                    "the answer '" + answer + "' is asked twice");
    read.names_read = read.names_read && answer_read;
    if (!kind_read && answer_read)
        read.kind_unknown.push_back(answer);
    const AnswerKindInfo& info = kind_info(kind);
    std::vector<std::string_view> allowed(QUESTION_KEYS.begin(), QUESTION_KEYS.end());
    auto add = [&](const auto& keys) {
        std::copy_if(keys.begin(), keys.end(), std::back_inserter(allowed),
                     [](std::string_view own) { return !own.empty(); });
    };
    add(info.keys);
    bool multiple = false;
    if (!info.keys_when_multiple.front().empty()) {
        multiple = reader.boolean(table, "multiple").value_or(false);
        if (multiple)
            add(info.keys_when_multiple);
    }
    if (kind_read)  // an unknown key first: it may be the missing one misspelt
        reader.only_keys(table, allowed, " for a question of kind '" + kind_text + "'");
    std::string prompt = reader.text(table, "text", true, at);
    std::string own_failure = reader.text(table, "failure", false, at);
    Question question(answer, kind, prompt, own_failure.empty() ? failure : own_failure);
    question.failure_is_own = !own_failure.empty();
    question.from_file = true;
    if (kind_read) {
        question.multiple = multiple;
        QuestionKeys keys{reader, table, at};
        kind_info(kind).read_keys(keys, question);
    }
    bool checkable = kind_read && !reader.failed_since(mark);
    if (const toml::node* node = table.get("default"); node != nullptr && checkable)
        question.default_from = read_default_from(reader, *node, question, questions);
    if (question.default_from == NO_QUESTION && !reader.failed_since(mark))
        read_default(reader, table, question, checkable);
    questions.push_back(question);
}

// What an earlier answer must be, for a `when`: a yes-no's true or false, a
// choice's names (in any case).
std::optional<Condition> read_condition(Reader& reader, const toml::node& value,
                                        const std::string& name, std::size_t earlier,
                                        const Question& asked)
{
    Condition condition{earlier};
    if (asked.kind == ANSWER_YES_NO) {
        if (const toml::value<bool>* yes = value.as_boolean()) {
            condition.yes = yes->get();
            return condition;
        }
        reader.fail(value.source().begin, "'" + name + "' in 'when' must be true or false");
        return std::nullopt;
    }
    const toml::array* names = list_of_texts(value);
    if (names == nullptr) {
        reader.fail(value.source().begin,
                    "'" + name + "' in 'when' must be a list of the names of its choices");
        return std::nullopt;
    }
    for (const toml::node& one : *names) {
        std::string wanted = lower_case(one.as_string()->get());
        auto choice = std::find_if(asked.choices.begin(), asked.choices.end(),
                                   [&](const Choice& it) { return lower_case(it.name) == wanted; });
        if (choice == asked.choices.end()) {
            reader.fail(one.source().begin, "'" + visible_text(one.as_string()->get()) +
                                                "' is not a choice of " + name);
            return std::nullopt;
        }
        condition.choices.push_back(static_cast<int>(choice - asked.choices.begin()) + 1);
    }
    return condition;
}

// A question's `when`: a table of earlier yes-no and choice answers and what
// each must be for the question to be asked.
void read_when(Reader& reader, const toml::table& table, std::size_t index,
               std::vector<Question>& questions)
{
    const toml::node* node = table.get("when");
    if (node == nullptr)
        return;
    const toml::table* when = node->as_table();
    if (when == nullptr || when->empty()) {
        reader.fail(node->source().begin,
                    "'when' must be a table of earlier answers and what they must be");
        return;
    }
    for (auto&& [key, value] : *when) {
        std::string name(key.str());
        auto named = std::find_if(questions.begin(), questions.end(),
                                  [&](const Question& one) { return one.answer == name; });
        std::size_t earlier = static_cast<std::size_t>(named - questions.begin());
        std::string problem = named == questions.end() ? "names no answer"
                              : earlier == index       ? "names the question itself"
                              : earlier > index        ? "names a later question"
                              : named->kind != ANSWER_YES_NO && named->kind != ANSWER_CHOICE
                                  ? "names an answer that is not a yes-no or a choice"
                                  : "";
        if (!problem.empty()) {
            std::string message = "'" + name + "' in 'when' ";
            reader.fail(key.source().begin, message.append(problem));
            continue;
        }
        if (std::optional<Condition> condition =
                read_condition(reader, value, name, earlier, *named))
            questions[index].when.push_back(*condition);
    }
}

}  // namespace

QuestionsRead read_questions(Reader& reader, const toml::table& file, const std::string& failure,
                             std::vector<Question>& questions)
{
    QuestionsRead read;
    const toml::node* node = file.get("question");
    if (node == nullptr)
        return read;
    const toml::array* array = node->as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
        reader.fail(node->source().begin, "'question' must be tables ([[question]])");
        read.names_read = false;
        return read;
    }
    std::unordered_set<std::string> asked;
    for (const toml::node& element : *array)
        read_question(reader, *element.as_table(), failure, questions, asked, read);
    // Once every question is known, so that a later one is told from none.
    for (std::size_t index = 0; index < questions.size(); ++index)
        read_when(reader, *array->at(index).as_table(), index, questions);
    return read;
}
