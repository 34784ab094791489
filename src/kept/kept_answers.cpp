#include "kept/kept_answers.h"

#include <algorithm>

// Has to come before the include: parse() then returns a result to be tested instead of throwing.
#define TOML_EXCEPTIONS 0
// Nothing here prints through the library; toml_value() writes the values itself.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "base/line_ends.h"
#include "base/visible_text.h"
#include "generators/answer_kinds.h"
#include "generators/answers.h"
#include "generators/toml_text.h"

namespace {

// The answer as it is kept, or nothing when it is not kept: its text as it
// would be typed, with the TOML type it is kept as.
std::optional<KeptAnswer> kept_value(const Question& question, const Answer& answer)
{
    KeptAnswer kept{question.answer, typed_form(question, answer)};
    switch (kind_info(question.kind).kept) {
    case KEPT_AS_KEY:
        // A key given by its id has no name and is kept as a number; one given by name is kept as
        // a text.
        kept.type = answer.name.empty() ? KEPT_INTEGER : KEPT_TEXT;
        return kept;
    case KEPT_AS_NUMBER:
        kept.type = KEPT_INTEGER;
        return kept;
    case KEPT_AS_YES_NO:
        kept.type = KEPT_BOOLEAN;
        return kept;
    case KEPT_AS_TEXT:
        // Leaving the answer out here means the file has no entry for that question at all.
        if (has_unsafe_text(answer.name) || answer.name.empty())
            return std::nullopt;
        return kept;
    case KEPT_AS_CHOICE:
        break;
    }
    if (question.multiple) {
        kept.type = KEPT_LIST;
        // Picks count from 1, so pick 1 is choices[0]; the file holds the choices' names, not
        // their positions.
        for (int pick : answer.picks)
            kept.items.push_back(question.choices[static_cast<std::size_t>(pick - 1)].name);
    }
    return kept;
}

// A kept value as TOML writes it.
std::string toml_value(const KeptAnswer& kept)
{
    switch (kept.type) {
    case KEPT_INTEGER:
        return kept.text;
    case KEPT_BOOLEAN:
        // typed_answer() turns true and false back into "yes" and "no", so the round trip compares
        // equal.
        return kept.text == "yes" ? "true" : "false";
    case KEPT_TEXT:
        return toml_string(kept.text);
    case KEPT_LIST:
        break;
    }
    std::string list = "[";
    // The size passes 1 once an item follows the bracket, so the first gets no comma and an empty
    // list gives [].
    for (const std::string& item : kept.items)
        list += (list.size() > 1 ? ", " : "") + toml_string(item);
    return list + "]";
}

// A kept text, or why it could act on a terminal.
std::optional<std::string> safe_text(const toml::node& value, std::string& text)
{
    text = value.as_string()->get();
    if (std::optional<std::string> problem =
            unsafe_text_problem(text))  // what it holds, shown safely
        return "'" + visible_text(text) + "' " + *problem;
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
        answer.text = yes->get() ? "yes" : "no";
        return std::nullopt;
    }
    if (value.is_string()) {
        answer.type = KEPT_TEXT;
        return safe_text(value, answer.text);
    }
    // Floating-point numbers, dates and tables get this far and are refused.
    const auto* list = value.as_array();
    if (list == nullptr)
        return "is not a value an answer has";
    answer.type = KEPT_LIST;
    answer.text.clear();
    answer.items.clear();
    answer.one_pick_each = true;
    for (const toml::node& item : *list) {
        std::string one;
        if (!item.is_string() || safe_text(item, one))
            return "is not a list of choices";
        // The joined text cannot show where an item with a comma ends: "a,b" and "c" read like
        // three picks. The flag remembers this for kept_misfit().
        answer.one_pick_each = answer.one_pick_each && one.find(',') == std::string::npos;
        answer.text += (answer.text.empty() ? "" : ",") + one;
        answer.items.push_back(std::move(one));
    }
    return std::nullopt;
}

}  // namespace

// Sorts pointers to the answers by name and compares them pair by pair, so neither side is copied
// or reordered. Order has to be ignored because a parsed table comes back sorted by key, while
// kept_form() follows the order of the questions.
bool KeptAnswers::operator==(const KeptAnswers& other) const
{
    auto by_name = [](const std::vector<KeptAnswer>& all) {
        std::vector<const KeptAnswer*> sorted(all.size());
        std::transform(all.begin(), all.end(), sorted.begin(),
                       [](const KeptAnswer& answer) { return &answer; });
        std::sort(sorted.begin(), sorted.end(), [](const KeptAnswer* one, const KeptAnswer* next) {
            return one->name < next->name;
        });
        return sorted;
    };
    // std::equal below takes its length from the first list alone, so unequal counts must be
    // settled before it.
    if (answers.size() != other.answers.size())
        return false;
    std::vector<const KeptAnswer*> mine = by_name(answers);
    std::vector<const KeptAnswer*> theirs = by_name(other.answers);
    return std::equal(mine.begin(), mine.end(), theirs.begin(),
                      [](const KeptAnswer* one, const KeptAnswer* next) { return *one == *next; });
}

KeptAnswers kept_form(const Generator& generator, const Answers& answers)
{
    KeptAnswers kept;
    for (std::size_t index = 0; index < generator.questions.size(); ++index) {
        const Question& question = generator.questions[index];
        if (!is_asked(generator, question, answers) || answers.at(index).followed)
            continue;
        if (std::optional<KeptAnswer> value = kept_value(question, answers.at(index)))
            kept.answers.push_back(std::move(*value));
    }
    return kept;
}

std::string kept_answers_text(const std::string& name, const KeptAnswers& kept)
{
    std::string text = "# The last answers given to " + name +
                       ", kept by script-generator\n# for --again and as the questions' "
                       "defaults.\n";
    for (const KeptAnswer& answer : kept.answers)
        text += answer.name + " = " + toml_value(answer) + "\n";
    return text;
}

std::string kept_answers_text(const Generator& generator, const Answers& answers)
{
    return kept_answers_text(generator.name, kept_form(generator, answers));
}

std::optional<std::string> parse_kept_answers(const std::string& file, KeptAnswers& kept)
{
    kept.answers.clear();
    std::string text = normalised(file);  // written with CR LF on Windows
    if (std::optional<std::string> problem = unsafe_text_problem(text, true))
        return problem;
    toml::parse_result parsed = toml::parse(text);
    if (!parsed)
        return "is not TOML: " + std::string(parsed.error().description());
    for (const auto& [key, value] : parsed.table()) {
        std::string name(key.str());
        if (std::optional<std::string> problem = unsafe_text_problem(name))
            return std::string("has an answer's name that ") + *problem;
        KeptAnswer answer{name, ""};
        if (std::optional<std::string> problem = typed_answer(value, answer))
            return name + " " + *problem;
        kept.answers.push_back(std::move(answer));
    }
    return std::nullopt;
}

// The pointer leads into `kept.answers`, so it holds only while that list lives and is not
// changed.
const KeptAnswer* kept_answer(const KeptAnswers& kept, const std::string& name)
{
    auto found = std::find_if(kept.answers.begin(), kept.answers.end(),
                              [&](const KeptAnswer& answer) { return answer.name == name; });
    return found == kept.answers.end() ? nullptr : &*found;
}

// For a list this is the items joined by commas, under the same lifetime as kept_answer().
const std::string* kept_text(const KeptAnswers& kept, const std::string& name)
{
    const KeptAnswer* answer = kept_answer(kept, name);
    return answer == nullptr ? nullptr : &answer->text;
}
// Checks the type alone, not whether the value is among the question's choices or within its
// range. A text kept for a number question gives "does not fit: a whole number is kept for it".
std::optional<std::string> kept_misfit(const Question& question, const KeptAnswer& kept)
{
    // What kept_value() writes for the question.
    bool fits = false;
    const char* wanted = "";
    switch (kind_info(question.kind).kept) {
    case KEPT_AS_KEY:
        fits = kept.type == KEPT_INTEGER || kept.type == KEPT_TEXT;
        wanted = "a key's id or name";
        break;
    case KEPT_AS_NUMBER:
        fits = kept.type == KEPT_INTEGER;
        wanted = "a whole number";
        break;
    case KEPT_AS_YES_NO:
        fits = kept.type == KEPT_BOOLEAN;
        wanted = "true or false";
        break;
    case KEPT_AS_CHOICE:
        if (question.multiple) {
            // A list with a comma inside an item is refused, since its typed form would split into
            // other picks.
            fits = kept.type == KEPT_LIST && kept.one_pick_each;
            wanted = "a list of choices' names";
            break;
        }
        // A question with a single choice is kept by the choice's name, so it is checked as a
        // text.
        [[fallthrough]];
    case KEPT_AS_TEXT:
        fits = kept.type == KEPT_TEXT;
        wanted = "a text";
        break;
    }
    if (fits)
        return std::nullopt;
    return std::string("does not fit: ") + wanted + " is kept for it";
}
