// Reading a generator file: its TOML, checked part by part, into the same
// description as a built-in generator.

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_set>

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "base/ascii_case.h"
#include "base/device_names.h"
#include "base/line_ends.h"
#include "base/slips.h"
#include "base/visible_text.h"
#include "generator_reading.h"
#include "generators/answer_kinds.h"
#include "generators/answers.h"
#include "generators/decimal.h"
#include "generators/generator_name.h"
#include "generators/generator_script.h"
#include "script_file/script_file.h"
#include "template/template.h"
#include "toml_errors.h"

namespace {

using Position = toml::source_position;

bool is_tag_name(const std::string& name)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !name.empty() && letter(name[0]) && std::all_of(name.begin(), name.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Whether a generator file takes the key in some table: a key that is one
// is never taken for a slip.
bool is_file_key(const std::string& key)
{
    static const std::vector<std::string_view> own = {
        "name", "title", "summary", "failure", "counters", "template", "question", "answer",
        "kind", "text",  "default", "when",    "multiple", "choices",  "value"};
    std::span<const AnswerKindInfo> kinds = answer_kinds();
    return std::find(own.begin(), own.end(), key) != own.end() ||
           std::any_of(kinds.begin(), kinds.end(), [&](const AnswerKindInfo& info) {
               return std::find(info.keys.begin(), info.keys.end(), key) != info.keys.end();
           });
}

// A file's problems beyond these are not told: it has enough to mend.
constexpr std::size_t PROBLEMS_TOLD = 30;

// Reads one file's table, keeping its problems in the order they are found.
// A part with a problem is not checked further (a missing name is not also
// a name that is not valid); the other parts are.
class Reader {
public:
    Reader(const std::string& path, const std::string& text) : path_(path), text_(text) {}

    std::vector<FileProblem> problems;
    void fail(const Position& at, const std::string& message)
    {
        if (problems.size() < PROBLEMS_TOLD)
            problems.push_back(FileProblem{path_, at.line, at.column, message});
        else if (problems.size() == PROBLEMS_TOLD)
            problems.push_back(FileProblem{path_, 0, 0, "has more problems than these"});
    }
    bool failed() const { return !problems.empty(); }
    // Where the problems stand now, and whether any came since.
    std::size_t mark() const { return problems.size(); }
    bool failed_since(std::size_t mark) const { return problems.size() > mark; }

    // Each key of `table` that is not `allowed`, in the order of the file;
    // one that is a slip for an allowed key the table lacks says which.
    void only_keys(const toml::table& table, const std::vector<std::string_view>& allowed,
                   const std::string& where)
    {
        std::vector<std::pair<Position, std::string>> unknown;
        for (auto&& [key, node] : table)
            if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end() &&
                !slips_told_.contains({&table, std::string(key.str())}))
                unknown.emplace_back(key.source().begin, std::string(key.str()));
        std::sort(unknown.begin(), unknown.end(), [](const auto& one, const auto& other) {
            return std::pair(one.first.line, one.first.column) <
                   std::pair(other.first.line, other.first.column);
        });
        std::vector<std::string_view> lacked;
        std::copy_if(allowed.begin(), allowed.end(), std::back_inserter(lacked),
                     [&](std::string_view key) { return table.get(key) == nullptr; });
        for (const auto& [at, key] : unknown) {
            std::string message = "unknown key '";
            message.append(key).append("'").append(where);
            if (std::optional<std::size_t> slip = likely_slip(key, lacked)) {
                message.append(": did you mean ").append(lacked[*slip]).append("?");
                lacks_told_.insert({&table, std::string(lacked[*slip])});
            }
            fail(at, message);
        }
    }

    // A key the table must have is not there: a key of the table that is
    // none of the file's and a slip for it is told as such, once, rather
    // than as an unknown key and a missing one.
    void missing(const toml::table& table, std::string_view wanted, const Position& owner)
    {
        if (!lacks_told_.insert({&table, std::string(wanted)}).second)
            return;  // told with the slip for it
        for (auto&& [key, node] : table) {
            std::string name(key.str());
            if (is_file_key(name) || slips_told_.contains({&table, name}) ||
                !likely_slip(name, {wanted}))
                continue;
            slips_told_.insert({&table, name});
            fail(key.source().begin,
                 "unknown key '" + name + "': did you mean " + std::string(wanted) + "?");
            return;
        }
        fail(owner, "'" + std::string(wanted) + "' is missing");
    }

    // A string at `key`; `required` ones must be there.
    std::string text(const toml::table& table, const char* key, bool required,
                     const Position& owner, bool lines_allowed = false)
    {
        const toml::node* node = table.get(key);
        if (node == nullptr) {
            if (required)
                missing(table, key, owner);
            return "";
        }
        const toml::value<std::string>* value = node->as_string();
        if (value == nullptr) {
            fail(node->source().begin, std::string("'") + key + "' must be a string");
            return "";
        }
        if (const char* unsafe = unsafe_text_problem(value->get(), lines_allowed))
            fail(string_position(*node, first_unsafe_offset(value->get(), lines_allowed)),
                 std::string("'") + key + "' " + unsafe);
        return value->get();
    }

    // A whole number at `key` from `low` to `high`, if there is one.
    std::optional<long long> number(const toml::table& table, const char* key, long long low,
                                    long long high)
    {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return std::nullopt;
        const toml::value<std::int64_t>* value = node->as_integer();
        if (value == nullptr || value->get() < low || value->get() > high) {
            fail(node->source().begin, std::string("'") + key + "' must be a whole number from " +
                                           std::to_string(low) + " to " + std::to_string(high));
            return std::nullopt;
        }
        return value->get();
    }

    // The boolean at `key`, or nothing (then said, where it is no boolean).
    std::optional<bool> boolean(const toml::table& table, const char* key)
    {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return std::nullopt;
        if (node->as_boolean() == nullptr) {
            fail(node->source().begin, std::string("'") + key + "' must be true or false");
            return std::nullopt;
        }
        return node->as_boolean()->get();
    }

    // Where the byte `offset` of a string's value stands in the file: the
    // string is walked from its opening quote through its escapes, line ends
    // and line-ending backslashes, columns counted in characters as the
    // parser counts them.
    Position string_position(const toml::node& node, std::size_t offset) const
    {
        Position here = node.source().begin;
        std::size_t at = offset_of(here);
        bool literal = text_[at] == '\'';
        bool multi = text_.compare(at, 3, literal ? "\'\'\'" : "\"\"\"") == 0;
        auto step = [&](std::size_t bytes) {
            for (; bytes > 0 && at < text_.size(); --bytes, ++at) {
                if (text_[at] == '\n')
                    here = {static_cast<toml::source_index>(here.line + 1), 1};
                else if (!is_utf8_continuation(static_cast<unsigned char>(text_[at])))
                    ++here.column;
            }
        };
        step(multi ? 3 : 1);
        if (multi && at < text_.size() && text_[at] == '\n')
            step(1);  // the line end after the opening quotes is no part of it
        auto line_ending_backslash = [&] {
            return !literal && multi && at + 1 < text_.size() && text_[at] == '\\' &&
                   is_blank_or_line_end(text_[at + 1]);
        };
        for (std::size_t value = 0;
             at < text_.size() && (value < offset || line_ending_backslash());) {
            if (literal || text_[at] != '\\' || at + 1 >= text_.size()) {
                step(1);
                ++value;
            } else if (line_ending_backslash()) {
                step(1);  // a line-ending backslash takes the white space after it
                while (at < text_.size() && is_blank_or_line_end(text_[at]))
                    step(1);
            } else {
                value += escape_length(at);
                step(text_[at + 1] == 'u' ? 6 : text_[at + 1] == 'U' ? 10 : 2);
            }
        }
        return here;
    }

    // The float `node` as the decimal it was written as, in plain digits
    // ("1e-4" is "0.0001", "100_000.0" is "100000.0"); what is said when the
    // float's value is not that decimal (more digits than a double holds),
    // and "" returned.
    std::string written_float(const toml::node& node, double value, const std::string& what)
    {
        std::size_t at = offset_of(node.source().begin);
        std::size_t end = at;
        while (end < text_.size() && std::strchr("0123456789+-._eE", text_[end]) != nullptr)
            ++end;
        std::string written = plain_decimal(text_.substr(at, end - at));
        std::array<char, 512> digits{};
        auto [last, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                           std::chars_format::fixed);
        std::string held = error == std::errc() ? std::string(digits.data(), last) : "";
        if (!written.empty() && !held.empty() &&
            trimmed_decimal(written) != trimmed_decimal(held)) {
            std::string literal = text_.substr(at, end - at);
            fail(node.source().begin, what + " " + literal +
                                          " is more exact than a TOML number holds (it would be " +
                                          shortest_decimal(held).value_or(trimmed_decimal(held)) +
                                          "): write it as a text, \"" + literal + "\"");
            return "";
        }
        return written.empty() ? held : written;
    }

private:
    // Plain digits without the zeros that say nothing: "007.250" is "7.25",
    // "-0.0" is "0".
    static std::string trimmed_decimal(std::string text)
    {
        bool negative = !text.empty() && text[0] == '-';
        if (negative)
            text.erase(0, 1);
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
        if (text.empty() || text[0] == '.')
            text.insert(0, "0");
        return negative && text != "0" ? "-" + text : text;
    }

    // A TOML float's text in plain digits, its exponent worked in; "" for
    // what is no such text (inf, nan).
    static std::string plain_decimal(std::string text)
    {
        text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
        std::string sign;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            sign = text[0] == '-' ? "-" : "";
            text.erase(0, 1);
        }
        std::size_t e = text.find_first_of("eE");
        long long exponent = 0;
        if (e != std::string::npos) {
            std::string power = text.substr(e + 1);
            auto [end, error] = std::from_chars(power.data() + (power[0] == '+' ? 1 : 0),
                                                power.data() + power.size(), exponent);
            if (error != std::errc() || end != power.data() + power.size() || exponent > 64 ||
                exponent < -64)
                return "";  // past what a decimal answer holds, whatever its digits
            text.resize(e);
        }
        std::size_t point = text.find('.');
        std::string digits = text;
        long long whole = static_cast<long long>(text.size());
        if (point != std::string::npos) {
            digits.erase(point, 1);
            whole = static_cast<long long>(point);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return "";
        whole += exponent;
        if (whole <= 0)
            return sign + "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
        if (whole >= static_cast<long long>(digits.size()))
            return sign + digits +
                   std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
        return sign + digits.substr(0, static_cast<std::size_t>(whole)) + "." +
               digits.substr(static_cast<std::size_t>(whole));
    }

    std::size_t offset_of(const Position& position) const
    {
        std::size_t at = 0;
        for (toml::source_index line = 1; line < position.line && at < text_.size(); ++line)
            at = text_.find('\n', at) + 1;
        return std::min(text_.size(), at + position.column - 1);
    }

    static bool is_blank_or_line_end(char c) { return c == ' ' || c == '\t' || c == '\n'; }

    // How many bytes of the value the escape at `at` stands for.
    std::size_t escape_length(std::size_t at) const
    {
        char kind = text_[at + 1];
        if (kind != 'u' && kind != 'U')
            return 1;
        unsigned long code =
            std::strtoul(text_.substr(at + 2, kind == 'u' ? 4 : 8).c_str(), nullptr, 16);
        return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }

    const std::string& path_;
    const std::string& text_;
    // The keys told as slips for a missing key, and the keys told missing
    // (or told as slipped), by their table.
    std::set<std::pair<const toml::table*, std::string>> slips_told_;
    std::set<std::pair<const toml::table*, std::string>> lacks_told_;
};

// The choices of a choice question: a name (a word, one to a question) and
// a value (a whole number, or a text of one line) each.
void read_choices(Reader& reader, const toml::table& table, Question& question)
{
    const toml::node* node = table.get("choices");
    const toml::array* array = node == nullptr ? nullptr : node->as_array();
    Position at = node == nullptr ? table.source().begin : node->source().begin;
    if (array == nullptr || array->empty() || !array->is_array_of_tables()) {
        reader.fail(at, "'choices' must be a list of { name = ..., value = ... }");
        return;
    }
    std::unordered_set<std::string> names;
    for (const toml::node& element : *array) {
        const toml::table& choice = *element.as_table();
        Position where = choice.source().begin;
        reader.only_keys(choice, {"name", "value"}, " for a choice");
        std::size_t mark = reader.mark();
        std::string name = reader.text(choice, "name", true, where);
        const toml::node* value = choice.get("value");
        std::string shown;
        if (value == nullptr)
            reader.missing(choice, "value", where);
        else if (const toml::value<std::int64_t>* number = value->as_integer())
            shown = std::to_string(number->get());
        else if (value->is_string())
            shown = reader.text(choice, "value", true, where);
        else
            reader.fail(value->source().begin, "'value' must be a whole number or a string");
        if (!reader.failed_since(mark) && !is_tag_name(name))
            reader.fail(choice.get("name")->source().begin,
                        "'" + name +
                            "' is not a name for a choice (a letter, then letters, "
                            "digits, '-' and '_')");
        if (!reader.failed_since(mark) && name.size() > CHOICE_NAME_LIMIT)
            reader.fail(choice.get("name")->source().begin,
                        "the choice '" + name + "' has more than " +
                            std::to_string(CHOICE_NAME_LIMIT) + " bytes");
        if (!reader.failed_since(mark) && (name == "index" || name == "first" || name == "last"))
            reader.fail(choice.get("name")->source().begin,
                        std::string("a choice may not be named '")
                            .append(name)
                            .append("': {{#")
                            .append(question.answer)
                            .append(".")
                            .append(name)
                            .append("}} is the repetition's own"));
        if (!reader.failed_since(mark) && !names.insert(lower_case(name)).second)
            reader.fail(choice.get("name")->source().begin,
                        "the choice '" + name + "' is there twice");
        question.choices.push_back({name, shown});
    }
}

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

// A decimal bound: a whole number or a decimal in its shortest form; why
// not is told, and "" returned.
std::string decimal_bound(Reader& reader, const toml::table& table, const char* key)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return "";
    std::optional<std::string> shortest;
    if (const toml::value<std::int64_t>* whole = node->as_integer())
        shortest = shortest_decimal(std::to_string(whole->get()));
    else if (const toml::value<double>* real = node->as_floating_point()) {
        std::size_t mark = reader.mark();
        std::string written =
            reader.written_float(*node, real->get(), std::string("'") + key + "'");
        if (reader.failed_since(mark))
            return "";
        shortest = shortest_decimal(written);
    }
    if (!shortest)
        reader.fail(node->source().begin,
                    std::string("'") + key + "' must be a number of at most " +
                        std::to_string(DECIMAL_DIGITS) + " digits on each side of its point");
    return shortest.value_or("");
}

// A decimal question's min, max and places.
void read_decimal_range(Reader& reader, const toml::table& table, Question& question,
                        const Position& at)
{
    std::size_t range_mark = reader.mark();
    question.decimal_min = decimal_bound(reader, table, "min");
    question.decimal_max = decimal_bound(reader, table, "max");
    if (!reader.failed_since(range_mark) && !question.decimal_min.empty() &&
        !question.decimal_max.empty() &&
        compare_decimals(question.decimal_min, question.decimal_max) > 0)
        reader.fail(at, "'min' is more than 'max'");
    question.places = static_cast<int>(
        reader.number(table, "places", 0, static_cast<long long>(DECIMAL_DIGITS)).value_or(-1));
}

// The characters a name question takes: single ones and ranges ("A-Z"), a
// '-' first or last standing for itself.
void read_chars(Reader& reader, const toml::node& node, Question& question)
{
    const toml::value<std::string>* value = node.as_string();
    if (value == nullptr || value->get().empty()) {
        reader.fail(node.source().begin, "'chars' must be a text of characters and ranges");
        return;
    }
    const std::string& text = value->get();
    if (const char* unsafe = unsafe_text_problem(text)) {
        reader.fail(reader.string_position(node, first_unsafe_offset(text)),
                    std::string("'chars' ") + unsafe);
        return;
    }
    std::vector<unsigned> codes;
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < text.size();) {
        unsigned code = 0;
        offsets.push_back(at);
        at += utf8_character_at(text, at, code);  // the parser has checked the UTF-8
        codes.push_back(code);
    }
    std::vector<std::pair<unsigned, unsigned>> ranges;
    for (std::size_t index = 0; index < codes.size(); ++index) {
        if (index + 2 < codes.size() && codes[index + 1] == '-') {
            if (codes[index] > codes[index + 2]) {
                std::size_t end = index + 3 < codes.size() ? offsets[index + 3] : text.size();
                reader.fail(reader.string_position(node, offsets[index]),
                            "the range '" + text.substr(offsets[index], end - offsets[index]) +
                                "' in 'chars' runs backwards");
                return;
            }
            ranges.emplace_back(codes[index], codes[index + 2]);
            index += 2;
        } else {
            ranges.emplace_back(codes[index], codes[index]);
        }
    }
    // A name is one word; a text is one line, which may hold spaces.
    bool text_answer = question.kind == ANSWER_TEXT;
    for (unsigned blank : {unsigned{' '}, unsigned{'\t'}}) {
        bool taken = std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
            return range.first <= blank && blank <= range.second;
        });
        if (taken && !text_answer) {
            reader.fail(node.source().begin, std::string("'chars' takes in ") +
                                                 (blank == ' ' ? "the space" : "the tab") +
                                                 ", but a name is one word");
            return;
        }
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<unsigned, unsigned>> merged;
    for (const auto& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    question.chars_text = text;
    question.chars = std::move(merged);
}

// Inside a section over picks, {{value}} and {{name}} are the pick's: no
// answer or counter of a generator with such a question may be named so.
void refuse_pick_names(Reader& reader, const toml::table& file, const Generator& generator,
                       const TemplateNames& names)
{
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
        const Question& earlier = generator.questions[condition.question];
        if (earlier.kind != ANSWER_YES_NO && earlier.multiple)
            name.usable = false;
        std::vector<long long> choices(condition.choices.begin(), condition.choices.end());
        name.inside.push_back({condition.question, condition.yes, choices});
    }
    return name;
}

// How many of its choices a multiple choice takes: from `min` (0 unless
// said) to `max` (all of them unless said).
void read_pick_range(Reader& reader, const toml::table& table, Question& question)
{
    auto choices = static_cast<long long>(question.choices.size());
    std::size_t mark = reader.mark();
    question.min = reader.number(table, "min", 0, choices).value_or(0);
    question.max = reader.number(table, "max", 1, choices).value_or(choices);
    if (!reader.failed_since(mark) && question.min > question.max)
        reader.fail(table.source().begin, "'min' is more than 'max'");
}

void read_question(Reader& reader, const toml::table& table, const std::string& failure,
                   std::vector<Question>& questions, std::unordered_set<std::string>& asked)
{
    Position at = table.source().begin;
    std::size_t mark = reader.mark();
    std::string answer = reader.text(table, "answer", true, at);
    bool answer_read = !reader.failed_since(mark);
    std::size_t kind_mark = reader.mark();
    std::string kind_text = reader.text(table, "kind", true, at);
    const AnswerKindInfo* named = kind_named(kind_text);
    AnswerKind kind = named != nullptr ? named->kind : ANSWER_COUNT;
    if (!reader.failed_since(kind_mark) && named == nullptr)
        reader.fail(table.get("kind")->source().begin,
                    "unknown kind '" + kind_text + "' (" + kind_names() + ")");
    bool kind_read = !reader.failed_since(kind_mark);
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
    std::vector<std::string_view> allowed = {"answer", "kind", "text", "default"};
    const auto& own_keys = kind_info(kind).keys;
    std::copy_if(own_keys.begin(), own_keys.end(), std::back_inserter(allowed),
                 [](std::string_view own) { return !own.empty(); });
    allowed.insert(allowed.end(), {"failure", "when"});
    bool multiple = false;
    if (kind == ANSWER_CHOICE) {
        multiple = reader.boolean(table, "multiple").value_or(false);
        if (multiple)
            allowed.insert(allowed.end(), {"min", "max"});
    }
    if (kind_read)  // an unknown key first: it may be the missing one misspelt
        reader.only_keys(table, allowed, " for a question of kind '" + kind_text + "'");
    std::string prompt = reader.text(table, "text", true, at);
    std::string own_failure = reader.text(table, "failure", false, at);
    Question question(answer, kind, prompt, own_failure.empty() ? failure : own_failure);
    question.failure_is_own = !own_failure.empty();
    question.from_file = true;
    if ((kind == ANSWER_NAME || kind == ANSWER_TEXT) && table.get("chars") != nullptr)
        read_chars(reader, *table.get("chars"), question);
    if (kind == ANSWER_TEXT)
        question.max_bytes = static_cast<std::size_t>(
            reader.number(table, "max", 1, 4096).value_or(static_cast<long long>(TEXT_LIMIT)));
    if (kind == ANSWER_DECIMAL)
        read_decimal_range(reader, table, question, at);
    if (kind == ANSWER_NUMBER || kind == ANSWER_COUNT)
        question.takes_zero = reader.boolean(table, "zero").value_or(true);
    if (kind == ANSWER_COUNT) {
        // Below 1 a count repeats nothing, as the built-ins' counts do.
        std::size_t range_mark = reader.mark();
        question.min = reader.number(table, "min", INT_MIN, INT_MAX).value_or(1);
        question.max = reader.number(table, "max", 0, INT_MAX).value_or(INT_MAX);
        if (!reader.failed_since(range_mark) && question.min > question.max)
            reader.fail(at, "'min' is more than 'max'");
    }
    if (kind == ANSWER_NAME)
        question.max_bytes =
            static_cast<std::size_t>(reader.number(table, "max", 1, 255).value_or(15));
    if (kind == ANSWER_NUMBER) {
        std::size_t range_mark = reader.mark();
        question.min = reader.number(table, "min", INT_MIN, INT_MAX).value_or(INT_MIN);
        question.max = reader.number(table, "max", INT_MIN, INT_MAX).value_or(INT_MAX);
        if (!reader.failed_since(range_mark) && question.min > question.max)
            reader.fail(at, "'min' is more than 'max'");
    }
    if (kind == ANSWER_CHOICE && kind_read) {
        read_choices(reader, table, question);
        question.multiple = multiple;
        if (multiple)
            read_pick_range(reader, table, question);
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
                              : named->multiple ? "names a choice of several picks"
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

void read_questions(Reader& reader, const toml::table& file, const std::string& failure,
                    std::vector<Question>& questions)
{
    const toml::node* node = file.get("question");
    if (node == nullptr)
        return;
    const toml::array* array = node->as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
        reader.fail(node->source().begin, "'question' must be tables ([[question]])");
        return;
    }
    std::unordered_set<std::string> asked;
    for (const toml::node& element : *array)
        read_question(reader, *element.as_table(), failure, questions, asked);
    // Once every question is known, so that a later one is told from none.
    for (std::size_t index = 0; index < questions.size(); ++index)
        read_when(reader, *array->at(index).as_table(), index, questions);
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
    std::unordered_set<std::string> answers;
    for (const Question& question : questions)
        answers.insert(question.answer);
    for (auto&& [key, value] : *counters) {
        std::string name(key.str());
        Position at = key.source().begin;
        const toml::value<std::int64_t>* first = value.as_integer();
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
std::optional<std::pair<std::size_t, std::string>> output_text_problem(const std::string& text)
{
    if (text.empty())
        return std::pair<std::size_t, std::string>{0, "'output' is empty"};
    bool absolute = text[0] == '/' || text[0] == '\\' ||
                    (text.size() > 1 && text[1] == ':' &&
                     std::isalpha(static_cast<unsigned char>(text[0])) != 0);
    if (absolute)
        return std::pair<std::size_t, std::string>{
            0, "'output' is an absolute path: the script goes to the current folder, by a "
               "plain file name"};
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "{{") == 0) {
            std::size_t close = text.find("}}", at);
            if (close == std::string::npos)
                break;  // the template's own check says so
            at = close + 1;
            continue;
        }
        if (std::optional<std::string> problem = file_name_character_problem(text[at]))
            return std::pair<std::size_t, std::string>{at, "the file name " + *problem};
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
        reader.fail(reader.string_position(*node, problem->first), problem->second);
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
    if (line == 0)
        return path + ": " + message;
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::optional<FileProblem> read_generator_text(std::string text, const std::string& path,
                                               const std::vector<std::string>& taken,
                                               std::unique_ptr<Generator>& generator)
{
    text = normalised(std::move(text));
    toml::parse_result parsed = toml::parse(text, path);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        Position at = error.source().begin;
        return FileProblem{path, at.line, at.column,
                           toml_error_words(error.description(), text, at.line, at.column)};
    }
    const toml::table& file = parsed.table();
    Reader reader(path, text);
    Position top{1, 1};
    reader.only_keys(
        file, {"name", "title", "summary", "failure", "counters", "template", "output", "question"},
        "");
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
    std::size_t names_mark = reader.mark();
    read_questions(reader, file, failure.empty() ? "fatal error" : failure, made->questions);
    TemplateNames names;
    names.numbers = SCRIPT_NUMBERS;
    for (const Question& question : made->questions)
        names.answers.push_back(template_name(*made, question));
    read_counters(reader, file, made->questions, names);
    refuse_pick_names(reader, file, *made, names);
    auto compiled = std::make_shared<ScriptTemplate>();
    // A template is checked against the answers and counters once they are right.
    if (template_read && !reader.failed_since(names_mark)) {
        for (const TemplateError& error : ScriptTemplate::compile_all(script, names, *compiled))
            reader.fail(reader.string_position(*file.get("template"), error.offset),
                        problem_words(error));
        for (const TemplateError& warning : compiled->warnings()) {
            Position at = reader.string_position(*file.get("template"), warning.offset);
            made->warnings.push_back(
                FileProblem{path, at.line, at.column, "warning: " + warning.message}.text());
        }
    }
    if (template_read && !reader.failed_since(names_mark))
        read_output(reader, file, names, *made);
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
