#include "kind_keys.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <unordered_set>

#include "base/ascii_case.h"
#include "generators/decimal.h"
#include "generators/toml_text.h"
#include "toml_reader.h"

namespace {

// A choice's value: a whole number or a text of one line; none, the
// choice's name (a choice that stands as a flag).
std::string choice_value(Reader& reader, const toml::table& choice, const std::string& name,
                         const Position& where)
{
    const toml::node* value = choice.get("value");
    if (value == nullptr)
        return name;
    if (const toml::value<std::int64_t>* number = value->as_integer())
        return std::to_string(number->get());
    if (value->is_string())
        return reader.text(choice, "value", true, where);
    reader.fail(value->source().begin, "'value' must be a whole number or a string");
    return "";
}

// The choices of a choice question: a name (a word, one to a question) and
// a value each; a choice given by its name alone, "key", is worth its name.
void read_choices(Reader& reader, const toml::table& table, Question& question)
{
    const toml::node* node = table.get("choices");
    const toml::array* array = node == nullptr ? nullptr : node->as_array();
    Position at = node == nullptr ? table.source().begin : node->source().begin;
    bool each_a_choice = array != nullptr &&
                         std::all_of(array->begin(), array->end(), [](const toml::node& element) {
                             return element.is_table() || element.is_string();
                         });
    if (array == nullptr || array->empty() || !each_a_choice) {
        reader.fail(at, "'choices' must be a list of names, or of { name = ..., value = ... }");
        return;
    }
    std::unordered_set<std::string> names;
    for (const toml::node& element : *array) {
        Position where = element.source().begin;
        std::size_t mark = reader.mark();
        std::string name;
        std::string shown;
        Position name_at = where;
        if (const toml::table* choice = element.as_table()) {
            reader.only_keys(*choice, {CHOICE_KEYS.begin(), CHOICE_KEYS.end()}, " for a choice");
            name = reader.text(*choice, "name", true, where);
            if (!reader.failed_since(mark)) {
                name_at = choice->get("name")->source().begin;
                shown = choice_value(reader, *choice, name, where);
            }
        } else {  // a name alone
            name = element.as_string()->get();
            shown = name;
            if (std::optional<std::string> unsafe = unsafe_text_problem(name))
                reader.fail(reader.string_position(element, first_unsafe_offset(name)),
                            "a choice's name " + *unsafe);
        }
        if (!reader.failed_since(mark) && !is_tag_name(name))
            reader.fail(name_at, "'" + name +
                                     "' is not a name for a choice (a letter, then letters, "
                                     "digits, '-' and '_')");
        if (!reader.failed_since(mark) && name.size() > CHOICE_NAME_LIMIT)
            reader.fail(name_at, "the choice '" + name + "' has more than " +
                                     std::to_string(CHOICE_NAME_LIMIT) + " bytes");
        if (!reader.failed_since(mark) && (name == "index" || name == "first" || name == "last"))
            reader.fail(name_at, std::string("a choice may not be named '")
                                     .append(name)
                                     .append("': {{#")
                                     .append(question.answer)
                                     .append(".")
                                     .append(name)
                                     .append("}} is the repetition's own"));
        if (!reader.failed_since(mark) && !names.insert(lower_case(name)).second)
            reader.fail(name_at, "the choice '" + name + "' is there twice");
        question.choices.push_back({name, shown});
    }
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
    if (std::optional<std::string> unsafe = unsafe_text_problem(text)) {
        reader.fail(reader.string_position(node, first_unsafe_offset(text)), "'chars' " + *unsafe);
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

// A whole number's range: `min` from `lowest` (and what it is unless said),
// `max` to INT_MAX.
void read_whole_range(QuestionKeys& keys, Question& question, long long lowest,
                      long long max_lowest)
{
    std::size_t mark = keys.reader.mark();
    question.min = keys.reader.number(keys.table, "min", INT_MIN, INT_MAX).value_or(lowest);
    question.max = keys.reader.number(keys.table, "max", max_lowest, INT_MAX).value_or(INT_MAX);
    if (!keys.reader.failed_since(mark) && question.min > question.max)
        keys.reader.fail(keys.at, "'min' is more than 'max'");
}

// A name's or a text's characters, if it says them, and its most bytes.
void read_word_keys(QuestionKeys& keys, Question& question, long long most, long long usual)
{
    if (const toml::node* chars = keys.table.get("chars"))
        read_chars(keys.reader, *chars, question);
    question.max_bytes =
        static_cast<std::size_t>(keys.reader.number(keys.table, "max", 1, most).value_or(usual));
}

void write_whole_keys(const Question& question, std::string& file, long long lowest)
{
    if (question.min != lowest)
        file += "min = " + std::to_string(question.min) + '\n';
    if (question.max != INT_MAX)
        file += "max = " + std::to_string(question.max) + '\n';
    if (!question.takes_zero && question.min <= 0 && question.max >= 0)
        file += "zero = false\n";
}

void write_word_keys(const Question& question, std::string& file, std::size_t usual)
{
    if (question.max_bytes != usual)
        file += "max = " + std::to_string(question.max_bytes) + '\n';
    if (!question.chars_text.empty())
        file += "chars = " + toml_string(question.chars_text) + '\n';
}

// A choice's value as a file writes it: a whole number where it is one.
std::string value_as_written(const std::string& value)
{
    long long number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    bool whole = error == std::errc() && end == value.data() + value.size() && !value.empty() &&
                 std::to_string(number) == value;
    return whole ? value : toml_string(value);
}

}  // namespace

void read_no_keys(QuestionKeys&, Question&) {}

void read_number_keys(QuestionKeys& keys, Question& question)
{
    question.takes_zero = keys.reader.boolean(keys.table, "zero").value_or(true);
    read_whole_range(keys, question, INT_MIN, INT_MIN);
}

// Below 1 a count repeats nothing, as the built-ins' counts do.
void read_count_keys(QuestionKeys& keys, Question& question)
{
    question.takes_zero = keys.reader.boolean(keys.table, "zero").value_or(true);
    read_whole_range(keys, question, 1, 0);
}

void read_name_keys(QuestionKeys& keys, Question& question)
{
    read_word_keys(keys, question, 255, 15);
}

void read_text_keys(QuestionKeys& keys, Question& question)
{
    read_word_keys(keys, question, 4096, static_cast<long long>(TEXT_LIMIT));
}

void read_choice_keys(QuestionKeys& keys, Question& question)
{
    read_choices(keys.reader, keys.table, question);
    if (question.multiple)
        read_pick_range(keys.reader, keys.table, question);
}

void read_decimal_keys(QuestionKeys& keys, Question& question)
{
    read_decimal_range(keys.reader, keys.table, question, keys.at);
}

void write_no_keys(const Question&, std::string&) {}

void write_number_keys(const Question& question, std::string& file)
{
    write_whole_keys(question, file, INT_MIN);
}

void write_count_keys(const Question& question, std::string& file)
{
    write_whole_keys(question, file, 1);
}

void write_name_keys(const Question& question, std::string& file)
{
    write_word_keys(question, file, 15);
}

void write_text_keys(const Question& question, std::string& file)
{
    write_word_keys(question, file, TEXT_LIMIT);
}

void write_choice_keys(const Question& question, std::string& file)
{
    if (question.multiple) {
        file += "multiple = true\n";
        if (question.min != 0)
            file += "min = " + std::to_string(question.min) + '\n';
        if (question.max != static_cast<long long>(question.choices.size()))
            file += "max = " + std::to_string(question.max) + '\n';
    }
    file += "choices = [\n";
    for (const Choice& choice : question.choices)
        file += "    { name = " + toml_string(choice.name) +
                ", value = " + value_as_written(choice.value) + " },\n";
    file += "]\n";
}

void write_decimal_keys(const Question& question, std::string& file)
{
    if (!question.decimal_min.empty())
        file += "min = " + question.decimal_min + '\n';
    if (!question.decimal_max.empty())
        file += "max = " + question.decimal_max + '\n';
    if (question.places >= 0)
        file += "places = " + std::to_string(question.places) + '\n';
}
