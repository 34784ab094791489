#include "template/template.h"

#include "expression.h"
#include "progression.h"

#include "base/slips.h"
#include "base/visible_text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <sstream>
#include <string_view>
#include <utility>

enum PieceKind : std::uint8_t { TEXT, ANSWER, COUNTER, SECTION, PICK, EXPRESSION };

// What decides whether a section is written.
enum SectionTest : std::uint8_t {
    TEST_ANSWER,  // its answer: a count, a yes-no, picks
    TEST_FIRST,   // the first repetition of a section around it
    TEST_LAST,    // the last one
    TEST_CHOICE,  // a choice's name chosen (or among the picks)
};

struct TemplateChoiceTest {
    std::size_t answer;
    long long position;  // of the choice, from 1
    std::string name;
};

// Kept to 64 bytes, so that the renderer's loop reads one line of cache for
// each piece.
struct TemplatePiece {
    PieceKind kind = TEXT;
    SectionTest test = TEST_ANSWER;      // SECTION
    LetterCase letter_case = CASE_KEPT;  // ANSWER, PICK
    bool inverted = false;               // SECTION: {{^...}}, written when the answer is none or no
    bool repeats = false;                // SECTION: over a count or picks
    bool over_picks = false;             // SECTION: a repetition for each pick
    bool pick_name = false;              // PICK: the pick's name, not its value
    // cppcheck-suppress unusedStructMember
    std::string text;       // TEXT
    std::size_t index = 0;  // the answer (ANSWER, SECTION, PICK), the counter (COUNTER), the
                            // expression (EXPRESSION) or the choice test (TEST_CHOICE)
    std::size_t body = 0;   // SECTION: its pieces, in bodies_
    // PICK, COUNTER, TEST_FIRST and TEST_LAST: the depth of the repetition
    // it reads (how many sections stand around that section).
    std::size_t level = 0;
};

ScriptTemplate::ScriptTemplate() = default;
ScriptTemplate::~ScriptTemplate() = default;
ScriptTemplate::ScriptTemplate(const ScriptTemplate& other) = default;
ScriptTemplate& ScriptTemplate::operator=(const ScriptTemplate& other) = default;

namespace {

// One token of the template, as a Mustache parser reads it: the text of one
// line between tags (its line end included), or a tag.
struct Token {
    char type;  // 't' text, 'n' variable, '#' section, '^' inverted one, '/' a section's
                // end, '!' comment, or the refused '>', '=', '$' and '<'
    std::string_view value;  // into the template's text, which outlives the tokens
    std::size_t offset;
    bool removed = false;
};

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The bytes of the white space beyond ASCII that starts at `at` (what a
// JavaScript pattern's \s takes: U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000 and U+FEFF), or 0.
std::size_t unicode_space_length(std::string_view text, std::size_t at)
{
    if (static_cast<unsigned char>(text[at]) < 0x80)
        return 0;
    unsigned code = 0;
    std::size_t length = utf8_character_at(text, at, code);
    bool space = code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) ||
                 code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F ||
                 code == 0x3000 || code == 0xFEFF;
    return space ? length : 0;
}

std::string_view trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_space(text[begin]))
        ++begin;
    while (end > begin && is_space(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Reads the tokens, then takes out the lines that hold nothing but white
// space and tags other than variables (standalone lines), as Mustache does:
// their white space and line end go with them.
class Tokenizer {
public:
    explicit Tokenizer(const std::string& text) : text_(text) {}

    std::optional<TemplateError> run(std::vector<Token>& tokens)
    {
        std::size_t at = 0;
        while (at < text_.size()) {
            std::size_t open = text_.find("{{", at);
            add_text(tokens, at, open == std::string::npos ? text_.size() : open);
            if (open == std::string::npos)
                break;
            std::optional<TemplateError> error = add_tag(tokens, open, at);
            if (error)
                return error;
        }
        strip_standalone(tokens);
        return std::nullopt;
    }

private:
    // The text from `begin` to `end`, one token for each line's part of it.
    void add_text(std::vector<Token>& tokens, std::size_t begin, std::size_t end)
    {
        while (begin < end) {
            std::size_t line_end = text_.find('\n', begin);
            line_end = line_end == std::string::npos || line_end >= end ? end : line_end + 1;
            for (std::size_t at = begin; at < line_end && !non_space_; ++at) {
                if (std::size_t length = unicode_space_length(text_, at); length > 0)
                    at += length - 1;
                else
                    non_space_ = !is_space(text_[at]);
            }
            texts_.push_back(tokens.size());
            tokens.push_back({'t', std::string_view(text_).substr(begin, line_end - begin), begin});
            if (text_[line_end - 1] == '\n')
                strip_standalone(tokens);
            begin = line_end;
        }
    }

    std::optional<TemplateError> add_tag(std::vector<Token>& tokens, std::size_t open,
                                         std::size_t& at)
    {
        has_tag_ = true;
        std::size_t inside = open + 2;
        while (inside < text_.size() && is_space(text_[inside]))
            ++inside;
        char type = inside < text_.size() && std::strchr("#^/>{&=!$<", text_[inside]) != nullptr
                        ? text_[inside]
                        : 'n';
        if (type != 'n')
            ++inside;
        const char* closing = type == '{' ? "}}}" : "}}";
        std::size_t close = text_.find(closing, inside);
        if (close == std::string::npos)
            return TemplateError{open, "a tag is left open (no \"" + std::string(closing) + "\")"};
        at = close + std::strlen(closing);
        if (type == '{' || type == '&')
            type = 'n';
        if (type == 'n')
            non_space_ = true;
        tokens.push_back(
            {type, trimmed(std::string_view(text_).substr(inside, close - inside)), open});
        return std::nullopt;
    }

    // A line of white space and tags other than variables goes with its
    // white space: all its text.
    void strip_standalone(std::vector<Token>& tokens)
    {
        if (has_tag_ && !non_space_)
            for (std::size_t index : texts_)
                tokens[index].removed = true;
        texts_.clear();
        has_tag_ = false;
        non_space_ = false;
    }

    const std::string& text_;
    std::vector<std::size_t> texts_;  // the text tokens of the current line
    bool has_tag_ = false;
    bool non_space_ = false;
};

// The names a template may use, each with its position, sorted once so that
// a tag is found in logarithmic time however many questions there are.
class NameIndex {
public:
    explicit NameIndex(const TemplateNames& names) : names_(names)
    {
        answers_.reserve(names.answers.size());
        for (std::size_t index = 0; index < names.answers.size(); ++index)
            answers_.emplace_back(names.answers[index].name, index);
        for (std::size_t index = 0; index < names.counters.size(); ++index)
            counters_.emplace_back(names.counters[index].name, index);
        std::sort(answers_.begin(), answers_.end());
        std::sort(counters_.begin(), counters_.end());
    }

    std::optional<std::size_t> answer(std::string_view name) const { return found(answers_, name); }
    std::optional<std::size_t> counter(std::string_view name) const
    {
        return found(counters_, name);
    }
    AnswerUse use(std::size_t answer) const { return names_.answers[answer].use; }
    const TemplateNames::Answer& of(std::size_t answer) const { return names_.answers[answer]; }

private:
    using Index = std::vector<std::pair<std::string_view, std::size_t>>;
    static std::optional<std::size_t> found(const Index& index, std::string_view name)
    {
        auto entry = std::lower_bound(index.begin(), index.end(), name,
                                      [](const std::pair<std::string_view, std::size_t>& one,
                                         std::string_view other) { return one.first < other; });
        if (entry == index.end() || entry->first != name)
            return std::nullopt;
        return entry->second;
    }

    const TemplateNames& names_;
    Index answers_;
    Index counters_;
};

void add_text_piece(std::vector<TemplatePiece>& pieces, std::string_view text)
{
    if (pieces.empty() || pieces.back().kind != TEXT)
        pieces.emplace_back();
    pieces.back().text += text;
}

// A section the compiler is inside: its tag, and whether a repetition holds
// it (somewhere above or itself), so that a counter has a value.
struct OpenSection {
    // cppcheck reads none of them, as they are read through open.back().
    const Token* token;  // cppcheck-suppress unusedStructMember
    std::size_t body;    // cppcheck-suppress unusedStructMember
    bool counted;        // cppcheck-suppress unusedStructMember
    std::size_t answer;  // cppcheck-suppress unusedStructMember
    bool inverted;       // cppcheck-suppress unusedStructMember
    bool repeats;        // cppcheck-suppress unusedStructMember
    // Over a choice's name: its answer (or NONE) and the choice's position.
    std::size_t choice_answer = SIZE_MAX;  // cppcheck-suppress unusedStructMember
    long long choice = 0;                  // cppcheck-suppress unusedStructMember
    // The outermost repetition a tag inside reads (its depth), or SIZE_MAX.
    std::size_t reached = SIZE_MAX;  // cppcheck-suppress unusedStructMember
};

// The answer of a section refused, or of one over a first, a last or a
// choice's name: it stands over no answer.
constexpr std::size_t REFUSED = SIZE_MAX;
constexpr std::size_t NONE = SIZE_MAX;

// The sections the compiler is inside, innermost last, with what a tag
// looks up of them found in one step however deep they nest: the
// repetitions, those over picks, those over each answer, and how many open
// sections stand over each answer and each choice's name.
class OpenSections {
public:
    OpenSections(const NameIndex& names, std::size_t answers)
        : names_(names), over_answer_(answers), yes_no_(answers, {0, 0}), any_(answers, 0)
    {
    }

    bool empty() const { return open_.empty(); }
    std::size_t size() const { return open_.size(); }
    const OpenSection& back() const { return open_.back(); }
    OpenSection& back() { return open_.back(); }
    const OpenSection& operator[](std::size_t at) const { return open_[at]; }

    void push(const OpenSection& section)
    {
        std::size_t at = open_.size();
        open_.push_back(section);
        if (section.answer != REFUSED) {
            ++any_[section.answer];
            ++yes_no_[section.answer][section.inverted ? 1 : 0];
            if (section.repeats) {
                over_answer_[section.answer].push_back(at);
                repetitions_.push_back(at);
                if (names_.use(section.answer) == USE_PICKS)
                    picks_.push_back(at);
            }
        }
        if (section.choice_answer != NONE && !section.inverted)
            ++choices_[{section.choice_answer, section.choice}];
    }

    // Takes the innermost away; whether something inside it read a
    // repetition around it.
    bool pop()
    {
        OpenSection section = open_.back();
        open_.pop_back();
        if (section.answer != REFUSED) {
            --any_[section.answer];
            --yes_no_[section.answer][section.inverted ? 1 : 0];
            if (section.repeats) {
                over_answer_[section.answer].pop_back();
                repetitions_.pop_back();
                if (names_.use(section.answer) == USE_PICKS)
                    picks_.pop_back();
            }
        }
        if (section.choice_answer != NONE && !section.inverted)
            --choices_[{section.choice_answer, section.choice}];
        if (!open_.empty())
            open_.back().reached = std::min(open_.back().reached, section.reached);
        return section.reached < open_.size();
    }

    // A tag in the innermost section reads the repetition at `depth`.
    void reach_out(std::size_t depth)
    {
        if (!open_.empty())
            open_.back().reached = std::min(open_.back().reached, depth);
    }

    // The depth of the innermost repetition, of the one around it, of the
    // innermost over picks, of the innermost over `answer`; or NONE.
    std::size_t innermost_repetition() const { return top(repetitions_, 0); }
    std::size_t outer_repetition() const { return top(repetitions_, 1); }
    std::size_t innermost_picks() const { return top(picks_, 0); }
    std::size_t repetition_over(std::size_t answer) const { return top(over_answer_[answer], 0); }

    // Whether a section over `answer` is open (a section over picks may not
    // stand inside itself).
    bool over(std::size_t answer) const { return any_[answer] > 0; }

    // Whether an open section holds what `guard` says.
    bool holds(const TemplateNames::Guard& guard) const
    {
        if (guard.choices.empty())
            return yes_no_[guard.answer][guard.yes ? 0 : 1] > 0;
        return std::any_of(guard.choices.begin(), guard.choices.end(), [&](long long choice) {
            auto found = choices_.find({guard.answer, choice});
            return found != choices_.end() && found->second > 0;
        });
    }

private:
    static std::size_t top(const std::vector<std::size_t>& stack, std::size_t below)
    {
        return stack.size() > below ? stack[stack.size() - 1 - below] : NONE;
    }

    const NameIndex& names_;
    std::vector<OpenSection> open_;
    std::vector<std::size_t> repetitions_;
    std::vector<std::size_t> picks_;
    std::vector<std::vector<std::size_t>> over_answer_;
    std::vector<std::array<int, 2>> yes_no_;  // by answer: the sections for yes, for no
    std::vector<int> any_;
    std::map<std::pair<std::size_t, long long>, int> choices_;
};

// Why the answer `name` may not stand where it does (outside the sections
// that give it a value), or nothing.
std::optional<TemplateError> unguarded(const NameIndex& names, std::string_view name,
                                       std::size_t offset, std::size_t answer,
                                       const OpenSections& open)
{
    const TemplateNames::Answer& named = names.of(answer);
    if (named.usable && named.inside.empty())
        return std::nullopt;
    std::string message = "the answer '" + std::string(name) + "' has a value only when ";
    if (!named.usable)
        return TemplateError{offset, message + named.unless + " (" + named.no_value +
                                         "): no section can hold it"};
    auto unheld =
        std::find_if(named.inside.begin(), named.inside.end(),
                     [&](const TemplateNames::Guard& guard) { return !open.holds(guard); });
    if (unheld == named.inside.end())
        return std::nullopt;
    const TemplateNames::Answer& over = names.of(unheld->answer);
    std::string section =
        unheld->choices.empty()
            ? (unheld->yes ? "#" : "^") + over.name
            : "#" + over.name + "." +
                  over.choices[static_cast<std::size_t>(unheld->choices.front() - 1)];
    message.append(named.unless)
        .append(" (")
        .append(named.no_value)
        .append("): use it inside {{")
        .append(section)
        .append("}}");
    return TemplateError{offset, message};
}

// What the compiler keeps while it reads a template's tokens.
struct Compiling {
    const NameIndex& names;
    const std::string& text;
    OpenSections& open;
    std::vector<Expression>& expressions;
    std::vector<TemplateChoiceTest>& choice_tests;
    std::vector<TemplateError>& warnings;
    std::vector<char> warned;  // by counter

    std::size_t offset_of(std::string_view inside) const
    {
        return static_cast<std::size_t>(inside.data() - text.data());
    }

    // The sections inside the repetition at `depth` read it: none of them
    // is written the same wherever it stands.
    void reach_out(std::size_t depth) { open.reach_out(depth); }

    // A counter counts the innermost repetition around it; inside another,
    // it starts again for each of the outer one's, which may not be meant.
    void warn_of_counter(std::size_t counter, std::string_view name, std::size_t offset)
    {
        if (warned[counter] != 0)
            return;
        std::size_t inner_depth = open.innermost_repetition();
        std::size_t outer_depth = open.outer_repetition();
        if (outer_depth == NONE)
            return;
        warned[counter] = 1;
        const std::string& inner = names.of(open[inner_depth].answer).name;
        const std::string& outer = names.of(open[outer_depth].answer).name;
        warnings.push_back(
            {offset, "the counter '" + std::string(name) + "' counts the repetitions of '" + inner +
                         "', the innermost section around it, and starts again "
                         "for each of '" +
                         outer + "': {{" + outer + ".index}} is the outer one's number"});
    }
};

std::optional<TemplateError> variable_refused(std::string_view name, std::size_t offset)
{
    std::string message = "the tag '" + std::string(name) + "' names no answer or counter";
    if (name.find('-') != std::string_view::npos)
        message += " (a '-' that subtracts stands between blanks: A - 1)";
    return TemplateError{offset, message};
}

// What `X.Y` in a tag's expression stands for: a repetition's index.
std::optional<Operand> dotted_operand(Compiling& compiling, std::string_view name, std::string& why)
{
    std::size_t dot = name.find('.');
    std::string_view of = name.substr(0, dot);
    std::string_view own = name.substr(dot + 1);
    std::string spelt(name);
    std::optional<std::size_t> answer = compiling.names.answer(of);
    if (!answer) {
        why = "'" + std::string(of) + "' in '" + spelt + "' names no answer";
        return std::nullopt;
    }
    AnswerUse use = compiling.names.use(*answer);
    const std::vector<std::string>& choices = compiling.names.of(*answer).choices;
    if (own == "first" || own == "last") {
        why = "'" + spelt + "' is true or false: stand a section over it, {{#" + spelt + "}}";
    } else if (own != "index" && std::find(choices.begin(), choices.end(), own) != choices.end()) {
        why = "a choice's name stands as a section: {{#" + spelt + "}}...{{/" + spelt + "}}";
    } else if (own != "index") {
        why = "'" + spelt + "' names nothing: '" + std::string(own) + "' is no choice of '" +
              std::string(of) + "', nor index";
    } else if (use != USE_COUNT && use != USE_PICKS) {
        why = "'" + std::string(of) + "' is not a count or several picks: it has no index";
    } else if (std::size_t depth = compiling.open.repetition_over(*answer); depth == NONE) {
        why = "'" + spelt + "' stands outside the section {{#" + std::string(of) + "}}";
    } else {
        compiling.reach_out(depth);
        return Operand{Operand::INDEX, 0, depth};
    }
    return std::nullopt;
}

// What a name in a tag stands for, or why it cannot: a tag of one name
// (`plain`) writes any answer but picks as it is.
std::optional<Operand> find_operand(Compiling& compiling, std::string_view name, bool plain,
                                    std::string& why)
{
    if (name.find('.') != std::string_view::npos)
        return dotted_operand(compiling, name, why);
    const NameIndex& names = compiling.names;
    std::size_t offset = compiling.offset_of(name);
    if (std::optional<std::size_t> counter = names.counter(name)) {
        std::size_t depth = compiling.open.innermost_repetition();
        if (depth == NONE) {
            why = "the counter '" + std::string(name) + "' is used outside a repeated section";
            return std::nullopt;
        }
        compiling.warn_of_counter(*counter, name, offset);
        return Operand{Operand::COUNTER, *counter, depth};
    }
    if (std::optional<std::size_t> answer = names.answer(name)) {
        if (std::optional<TemplateError> error =
                unguarded(names, name, offset, *answer, compiling.open)) {
            why = error->message;
            return std::nullopt;
        }
        AnswerUse use = names.use(*answer);
        AnswerValue value = names.of(*answer).value;
        if (use == USE_COUNT || (use != USE_PICKS && value == VALUE_WHOLE))
            return Operand{Operand::WHOLE_ANSWER, *answer};
        if (use != USE_PICKS && (value == VALUE_TEXT || plain))
            return Operand{Operand::TEXT_ANSWER, *answer};
        why = use == USE_PICKS ? "the answer '" + std::string(name) +
                                     "' holds several picks: stand a section over it, and "
                                     "use {{value}} or {{name}} inside"
                               : "the answer '" + std::string(name) +
                                     "' takes no operation: + - * take whole numbers, "
                                     "| upper and | lower texts";
        return std::nullopt;
    }
    std::size_t picks = compiling.open.innermost_picks();
    if (picks != NONE && (name == "value" || name == "name"))
        return Operand{name == "name" ? Operand::PICK_NAME : Operand::PICK_VALUE,
                       compiling.open[picks].answer, picks};
    why = variable_refused(name, offset)->message;
    return std::nullopt;
}

// A tag's operand written as it is, its case changed or not.
TemplatePiece written_operand(const Operand& operand, LetterCase letter_case)
{
    TemplatePiece piece;
    piece.index = operand.index;
    piece.letter_case = letter_case;
    if (operand.kind == Operand::TEXT_ANSWER || operand.kind == Operand::WHOLE_ANSWER) {
        piece.kind = ANSWER;
    } else if (operand.kind == Operand::COUNTER) {
        piece.kind = COUNTER;
        piece.level = operand.level;
    } else {
        piece.kind = PICK;
        piece.level = operand.level;
        piece.pick_name = operand.kind == Operand::PICK_NAME;
    }
    return piece;
}

// Why a tag whose values run from `low` to `high` cannot be written in a
// script, whose numbers are 32-bit ones, or nothing.
std::optional<std::string> beyond_int(const std::string& source, const ExactNumber& low,
                                      const ExactNumber& high)
{
    std::string tag = "the tag '{{ " + source + " }}' ";
    if (low < ExactNumber(INT_MIN))
        return tag + "would go below " + std::to_string(INT_MIN);
    if (ExactNumber(INT_MAX) < high)
        return tag + "would pass " + std::to_string(INT_MAX);
    return std::nullopt;
}

std::optional<TemplateError> add_variable(Compiling& compiling, const Token& token,
                                          std::vector<TemplatePiece>& pieces)
{
    if (is_plain_name(token.value)) {
        std::string why;
        std::optional<Operand> operand = find_operand(compiling, token.value, true, why);
        if (!operand)
            return TemplateError{token.offset, why};
        pieces.push_back(written_operand(*operand, CASE_KEPT));
        return std::nullopt;
    }
    OperandFinder find = [&](std::string_view name, std::string& why) {
        return find_operand(compiling, name, false, why);
    };
    Expression expression;
    if (std::optional<ExpressionError> error = parse_expression(token.value, find, expression))
        return TemplateError{compiling.offset_of(token.value) + error->at, error->message};
    if (!expression.whole) {
        pieces.push_back(written_operand(expression.text, expression.letter_case));
        return std::nullopt;
    }
    bool constant = std::none_of(
        expression.steps.begin(), expression.steps.end(),
        [](const ExpressionStep& step) { return step.kind == ExpressionStep::OPERAND; });
    if (constant) {  // the same for every answer: refused now, not at each run
        ExactNumber value = affine_value(expression, {}, {}).constant;
        if (std::optional<std::string> why = beyond_int(expression.source, value, value))
            return TemplateError{token.offset, *why};
    }
    TemplatePiece piece;
    piece.kind = EXPRESSION;
    piece.index = compiling.expressions.size();
    compiling.expressions.push_back(std::move(expression));
    pieces.push_back(std::move(piece));
    return std::nullopt;
}

// Why a section may not stand over the answer of `token`, or nothing.
std::optional<TemplateError> section_refused(const NameIndex& names, const Token& token,
                                             std::optional<std::size_t> answer)
{
    std::string name(token.value);
    if (!answer)
        return TemplateError{token.offset, "the section '" + name + "' names no answer"};
    AnswerUse use = names.use(*answer);
    if (use == USE_CHOICE)
        return TemplateError{token.offset, "the section '" + name + "' stands over a choice: {{#" +
                                               name + ".NAME}} stands over one of its names"};
    if (use == USE_VALUE)
        return TemplateError{token.offset,
                             "the section '" + name +
                                 "' stands over something that is not a count, a yes-no or "
                                 "several picks"};
    return std::nullopt;
}

// A section over an answer: `section` says what it is to the tags inside.
std::optional<TemplateError> answer_section(Compiling& compiling, const Token& token,
                                            OpenSection& section, TemplatePiece& piece)
{
    const NameIndex& names = compiling.names;
    std::optional<std::size_t> answer = names.answer(token.value);
    std::optional<TemplateError> error = section_refused(names, token, answer);
    if (!error)
        error = unguarded(names, token.value, token.offset, *answer, compiling.open);
    if (!error && names.use(*answer) == USE_PICKS && compiling.open.over(*answer))
        error = TemplateError{token.offset, "the section '" + std::string(token.value) +
                                                "' stands inside itself"};
    if (error)
        return error;
    bool over_picks = names.use(*answer) == USE_PICKS;
    bool repeats = names.use(*answer) == USE_COUNT || over_picks;
    section.answer = *answer;
    section.repeats = repeats && !section.inverted;
    section.counted = section.counted || section.repeats;
    piece.index = *answer;
    piece.repeats = repeats;
    piece.over_picks = over_picks && !section.inverted;
    return std::nullopt;
}

// A section over a repetition's first or last, or over a choice's name.
std::optional<TemplateError> dotted_section(Compiling& compiling, const Token& token,
                                            OpenSection& open, TemplatePiece& piece)
{
    std::string_view name = token.value;
    std::size_t dot = name.find('.');
    std::string_view of = name.substr(0, dot);
    std::string_view own = name.substr(dot + 1);
    std::string spelt(name);
    std::string section = "the section '" + spelt + "' ";
    const NameIndex& names = compiling.names;
    std::optional<std::size_t> answer = names.answer(of);
    if (!answer)
        return TemplateError{token.offset, section + "names no answer"};
    AnswerUse use = names.use(*answer);
    piece.index = *answer;
    if (own == "first" || own == "last") {
        if (use != USE_COUNT && use != USE_PICKS)
            return TemplateError{token.offset, section + "stands over '" + std::string(of) +
                                                   "', which is not a count or several picks"};
        std::size_t depth = compiling.open.repetition_over(*answer);
        if (depth == NONE)
            return TemplateError{token.offset, section + "stands outside the section {{#" +
                                                   std::string(of) + "}}"};
        compiling.reach_out(depth);
        piece.test = own == "first" ? TEST_FIRST : TEST_LAST;
        piece.level = depth;
        return std::nullopt;
    }
    if (own == "index")
        return TemplateError{token.offset, section + "stands over a number: " + std::string(of) +
                                               ".first and " + std::string(of) +
                                               ".last are true or false"};
    if (use != USE_CHOICE && use != USE_PICKS)
        return TemplateError{token.offset, section + "names nothing: '" + std::string(of) +
                                               "' has no choices, first or last"};
    const std::vector<std::string>& choices = names.of(*answer).choices;
    auto choice = std::find(choices.begin(), choices.end(), own);
    if (choice == choices.end())
        return TemplateError{token.offset, section + "names nothing: '" + std::string(own) +
                                               "' is no choice of '" + std::string(of) + "'"};
    if (std::optional<TemplateError> error =
            unguarded(names, of, token.offset, *answer, compiling.open))
        return error;
    piece.test = TEST_CHOICE;
    piece.index = compiling.choice_tests.size();
    open.choice_answer = *answer;
    open.choice = static_cast<long long>(choice - choices.begin()) + 1;
    compiling.choice_tests.push_back({*answer, open.choice, std::string(own)});
    return std::nullopt;
}

std::optional<TemplateError> refused_tag(const Token& token)
{
    const char* what = token.type == '>'   ? "a partial"
                       : token.type == '$' ? "a block"
                       : token.type == '<' ? "a parent template"
                                           : "a change of delimiters";
    return TemplateError{token.offset, std::string(what) + " is not allowed in a generator file"};
}

// Sizes beyond 2^64 - 1 bytes stop there: no disk takes them anyway.
std::uint64_t times(std::uint64_t one, std::uint64_t other)
{
    if (one != 0 && other > UINT64_MAX / one)
        return UINT64_MAX;
    return one * other;
}

std::uint64_t plus(std::uint64_t one, std::uint64_t other)
{
    return other > UINT64_MAX - one ? UINT64_MAX : one + other;
}

// A text written with its letters A to Z in the case asked for. Out of
// line, as the value of an affine tag is, so that the plain tags' writes
// stay inline in the renderer's loop.
[[gnu::noinline]] void write_cased(ScriptOut& out, const std::string& text, LetterCase letter_case)
{
    std::string cased = text;
    for (char& c : cased) {
        if (letter_case == CASE_UPPER && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (letter_case == CASE_LOWER && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    out << cased;
}

// The value of an affine tag at the repetitions `at` stands in: `frames`
// from the depth of the first.
template <typename Frames>
[[gnu::noinline]] void write_affine(ScriptOut& out, const WrappedAffine& value,
                                    const Frames& frames, std::size_t first_depth)
{
    // In unsigned arithmetic, which wraps: the sum is exact whenever the
    // value itself fits, as past_limit() saw to, whatever its terms are.
    std::uint64_t number = value.constant;
    for (auto [depth, coefficient] : value.terms)
        number += coefficient *
                  static_cast<std::uint64_t>(frames[depth + 1 - first_depth].repetition + 1);
    out << static_cast<long long>(number);
}

}  // namespace

std::optional<TemplateError> ScriptTemplate::compile(const std::string& text,
                                                     const TemplateNames& names,
                                                     ScriptTemplate& compiled)
{
    std::vector<TemplateError> errors = compile_all(text, names, compiled);
    if (errors.empty())
        return std::nullopt;
    return errors.front();
}

std::vector<TemplateError> ScriptTemplate::compile_all(const std::string& text,
                                                       const TemplateNames& names,
                                                       ScriptTemplate& compiled)
{
    std::vector<Token> tokens;
    tokens.reserve(text.size() / 32 + 16);  // a line or a tag each: most of them, without a count
    if (std::optional<TemplateError> error = Tokenizer(text).run(tokens))
        return {*error};
    compiled = ScriptTemplate{};
    NameIndex index(names);
    for (const TemplateNames::Counter& counter : names.counters) {
        compiled.first_values_.push_back(counter.first);
        compiled.counter_names_.push_back(counter.name);
    }
    std::vector<std::vector<Piece>>& bodies = compiled.bodies_;
    bodies.reserve(16);
    bodies.emplace_back().reserve(tokens.size());
    compiled.body_depth_.reserve(16);
    compiled.body_depth_.push_back(0);
    compiled.reaches_out_.reserve(16);
    compiled.reaches_out_.push_back(0);
    OpenSections open(index, names.answers.size());
    Compiling compiling{index,
                        text,
                        open,
                        compiled.expressions_,
                        compiled.choice_tests_,
                        compiled.warnings_,
                        std::vector<char>(names.counters.size(), 0)};
    std::vector<TemplateError> errors;
    for (const Token& token : tokens) {
        if (errors.size() > ERRORS_TOLD)
            break;  // one past them says that there are more
        if (token.removed || token.type == '!')
            continue;
        std::size_t body = open.empty() ? 0 : open.back().body;
        std::optional<TemplateError> error;
        if (token.type == 't') {
            add_text_piece(bodies[body], token.value);
        } else if (token.type == 'n') {
            error = add_variable(compiling, token, bodies[body]);
        } else if (token.type == '#' || token.type == '^' || token.type == '$' ||
                   token.type == '<') {
            bool inverted = token.type == '^';
            std::size_t inner = bodies.size();
            OpenSection section{&token,  inner,    !open.empty() && open.back().counted,
                                REFUSED, inverted, false};
            Piece piece;
            piece.kind = SECTION;
            piece.body = inner;
            piece.inverted = inverted;
            if (token.type == '$' || token.type == '<')  // a block or a parent: refused
                error = refused_tag(token);
            else if (token.value.find('.') == std::string_view::npos)
                error = answer_section(compiling, token, section, piece);
            else
                error = dotted_section(compiling, token, section, piece);
            // A section refused is still open, so that its end closes it and
            // what stands inside is checked as well.
            if (!error)
                bodies[body].push_back(std::move(piece));
            bodies.emplace_back();
            compiled.body_depth_.push_back(open.size() + 1);
            compiled.deepest_ = std::max(compiled.deepest_, open.size() + 1);
            compiled.reaches_out_.push_back(0);
            open.push(section);
        } else if (token.type == '/') {
            std::string_view innermost = open.empty() ? "" : open.back().token->value;
            bool slip = !open.empty() && token.value != innermost &&
                        likely_slip(token.value, {innermost}).has_value();
            if (open.empty() || (token.value != innermost && !slip))
                error = TemplateError{token.offset, "'{{/" + std::string(token.value) +
                                                        "}}' closes no open section"};
            else if (slip)  // said once, and taken as the end it was meant to be
                error = TemplateError{token.offset, "'{{/" + std::string(token.value) +
                                                        "}}' closes no open section: did you "
                                                        "mean {{/" +
                                                        std::string(innermost) + "}}?"};
            if (!open.empty() && (token.value == innermost || slip)) {
                std::size_t closed = open.back().body;
                if (open.pop())
                    compiled.reaches_out_[closed] = 1;
            }
        } else {
            error = refused_tag(token);
        }
        if (error)
            errors.push_back(*error);
    }
    if (!open.empty() && errors.size() <= ERRORS_TOLD)
        errors.push_back(TemplateError{open.back().token->offset,
                                       "the section '" + std::string(open.back().token->value) +
                                           "' is left open"});
    return errors;
}

long long ScriptTemplate::times_written(const Piece& section,
                                        const std::vector<long long>& numbers) const
{
    long long number = numbers[section.index];
    bool some = number > 0;
    if (section.inverted)
        return some ? 0 : 1;
    return section.repeats ? std::max(number, 0LL) : (some ? 1 : 0);
}

std::vector<char> ScriptTemplate::choice_holds(const std::vector<long long>& numbers,
                                               const Picks& picks) const
{
    std::vector<char> holds;
    holds.reserve(choice_tests_.size());
    for (const TemplateChoiceTest& test : choice_tests_) {
        bool held = numbers[test.answer] == test.position;
        if (test.answer < picks.size() && !picks[test.answer].empty())
            held = std::any_of(picks[test.answer].begin(), picks[test.answer].end(),
                               [&](const Pick& pick) { return pick.name == test.name; });
        holds.push_back(held ? 1 : 0);
    }
    return holds;
}

std::vector<Affine> ScriptTemplate::tag_values(const std::vector<long long>& numbers) const
{
    std::vector<Affine> values(expressions_.size());
    std::transform(expressions_.begin(), expressions_.end(), values.begin(),
                   [&](const Expression& expression) {
                       return affine_value(expression, numbers, first_values_);
                   });
    return values;
}

namespace {

// A repetition a body stands inside: its section's depth, and the
// repetitions of it the body is written in (from 1), of `count`.
struct Span {
    std::size_t depth;
    long long low;
    long long high;
    long long count;
};

std::uint64_t width(const Span& span)
{
    return static_cast<std::uint64_t>(span.high - span.low + 1);
}

// The repetitions around a body, outermost first, each found in one step
// by its section's depth; and how often the body is written in all, the
// product of their widths (at most 2^64 - 1).
struct Levels {
    std::vector<Span> spans;
    std::vector<std::size_t> at_depth;  // by depth: the index in spans, or SIZE_MAX
    std::uint64_t written = 1;

    const Span& at(std::size_t depth) const { return spans[at_depth[depth]]; }

    // How often the body is written for each value of the repetitions at
    // `depths`: the written times, those repetitions left out.
    std::uint64_t written_without(const std::vector<std::size_t>& depths) const
    {
        if (written < UINT64_MAX)  // the product itself: each width divides it
            return std::accumulate(
                depths.begin(), depths.end(), written,
                [&](std::uint64_t left, std::size_t depth) { return left / width(at(depth)); });
        return std::accumulate(spans.begin(), spans.end(), std::uint64_t{1},
                               [&](std::uint64_t total, const Span& span) {
                                   bool left_out = std::find(depths.begin(), depths.end(),
                                                             span.depth) != depths.end();
                                   return left_out ? total : times(total, width(span));
                               });
    }

    // The product again, after a width changed from `before` to `after`.
    void rewidened(std::uint64_t before, std::uint64_t after)
    {
        if (written < UINT64_MAX) {
            written = times(written / before, after);
            return;
        }
        written = std::accumulate(
            spans.begin(), spans.end(), std::uint64_t{1},
            [](std::uint64_t total, const Span& span) { return times(total, width(span)); });
    }
};

__extension__ using Wide = __int128;

// The lowest and highest value of an affine tag within these repetitions.
std::pair<ExactNumber, ExactNumber> value_range(const Affine& value, const Levels& levels)
{
    ExactNumber low = value.constant;
    ExactNumber high = value.constant;
    for (const auto& [depth, coefficient] : value.terms) {
        const Span& span = levels.at(depth);
        ExactNumber first = coefficient * ExactNumber(span.low);
        ExactNumber last = coefficient * ExactNumber(span.high);
        bool rises = first < last;
        low = low + (rises ? first : last);
        high = high + (rises ? last : first);
    }
    return {low, high};
}

// The characters an affine tag writes in all within these repetitions: in
// closed form along the widest of the repetitions it reads, the others
// taken one value at a time.
std::uint64_t affine_digits(const WrappedAffine& value, const Levels& levels, std::uint64_t most)
{
    struct Term {
        long long coefficient;
        std::uint64_t width;
    };
    // The value at the first of each repetition, and each step: wrapped, and
    // so exact, as each value written fits (past_limit() saw to it), and so
    // does each step along a repetition of two or more.
    std::uint64_t first_value = value.constant;
    std::vector<Term> terms;
    std::vector<std::size_t> read;
    for (auto [depth, coefficient] : value.terms) {
        const Span& span = levels.at(depth);
        first_value += coefficient * static_cast<std::uint64_t>(span.low);
        if (coefficient == 0 || width(span) == 1)
            continue;  // the value does not change along it: written as often each time
        read.push_back(depth);
        terms.push_back({static_cast<long long>(coefficient), width(span)});
    }
    std::uint64_t others = levels.written_without(read);
    Wide start = static_cast<long long>(first_value);
    if (terms.empty())
        return times(others, progression_digits(static_cast<long long>(start), 0, 1));
    // The widest two in closed form; the values of the others one at a time,
    // only as long as the size stays within `most`.
    std::stable_sort(terms.begin(), terms.end(),
                     [](const Term& one, const Term& other) { return one.width > other.width; });
    if (terms.size() == 1)
        return times(others, progression_digits(static_cast<long long>(start), terms[0].coefficient,
                                                terms[0].width));
    Term along = terms[0];
    Term beside = terms[1];
    terms.erase(terms.begin(), terms.begin() + 2);
    std::uint64_t total = 0;
    std::vector<std::uint64_t> steps(terms.size(), 0);  // each other term's k, from 0
    for (;;) {
        Wide first = start;
        for (std::size_t at = 0; at < terms.size(); ++at)
            first += static_cast<Wide>(terms[at].coefficient) * static_cast<Wide>(steps[at]);
        total = plus(total, progression_digits_2d(static_cast<long long>(first), along.coefficient,
                                                  along.width, beside.coefficient, beside.width));
        if (times(others, total) > most)  // more than the target takes: the rest does not matter
            return most == UINT64_MAX ? most : most + 1;
        std::size_t at = 0;
        while (at < terms.size() && ++steps[at] == terms[at].width)
            steps[at++] = 0;
        if (at == terms.size())
            break;
    }
    return times(others, total);
}

}  // namespace

struct ScriptTemplate::Part {
    std::size_t body;
    Levels levels;
};
// What sizing a script needs to know of its answers beyond the template.
struct ScriptTemplate::Facts {
    Facts(const ScriptTemplate& compiled, const std::vector<std::string>& answer_values,
          const std::vector<long long>& answer_numbers, const Picks& answer_picks)
        : values(answer_values), numbers(answer_numbers), tags(compiled.tag_values(answer_numbers)),
          holds(compiled.choice_holds(answer_numbers, answer_picks))
    {
        wrapped_tags.resize(tags.size());
        std::transform(tags.begin(), tags.end(), wrapped_tags.begin(),
                       [](const Affine& tag) { return wrapped(tag); });
        // The bytes of the picks' values and names before each one.
        for (const std::vector<Pick>& picks : answer_picks) {
            std::vector<std::uint64_t>& values_before = value_bytes.emplace_back(1, 0);
            std::vector<std::uint64_t>& names_before = name_bytes.emplace_back(1, 0);
            for (const Pick& pick : picks) {
                values_before.push_back(plus(values_before.back(), pick.value.size()));
                names_before.push_back(plus(names_before.back(), pick.name.size()));
            }
        }
    }

    const std::vector<std::string>& values;
    const std::vector<long long>& numbers;
    std::vector<Affine> tags;
    std::vector<WrappedAffine> wrapped_tags;  // as they are written
    std::vector<char> holds;
    std::vector<std::vector<std::uint64_t>> value_bytes;  // by answer, then pick
    std::vector<std::vector<std::uint64_t>> name_bytes;
};

void ScriptTemplate::render(ScriptOut& out, const std::vector<std::string>& values,
                            const std::vector<long long>& numbers, const Picks& picks) const
{
    Facts facts(*this, values, numbers, picks);
    Rendering rendering{facts, picks, std::vector<std::size_t>(values.size(), 0),
                        std::vector<std::optional<std::string>>(bodies_.size()),
                        std::vector<char>(bodies_.size(), 0)};
    render_body(out, rendering, {0, 1, NO_PICKS}, true);
}

// A section over picks that reads no repetition around it is written the
// same wherever it stands: one of at most KEPT_BYTES is kept the first time
// it is met, while all those kept stay within KEPT_IN_ALL, so that memory
// stays flat whatever the template. Each is weighed once.
bool ScriptTemplate::keeps(Rendering& rendering, const Piece& section, long long written) const
{
    constexpr std::uint64_t KEPT_BYTES = 1 << 16;
    constexpr std::uint64_t KEPT_IN_ALL = 1 << 21;
    if (rendering.weighed[section.body] != 0 || reaches_out_[section.body] != 0)
        return false;
    rendering.weighed[section.body] = 1;
    Part part = part_at(section.body);
    std::size_t depth = body_depth_[section.body] - 1;
    part.levels.at_depth[depth] = 0;
    part.levels.spans.push_back({depth, 1, written, written});
    part.levels.written = static_cast<std::uint64_t>(written);
    std::uint64_t room = std::min(KEPT_BYTES, KEPT_IN_ALL - rendering.kept_bytes);
    std::uint64_t bytes = size_from(part, rendering.facts, room).bytes;
    if (bytes > room)
        return false;
    rendering.kept_bytes += bytes;
    return true;
}

// Writes `start.body` `start.times` over (over the picks of `start.picks_of`,
// when it repeats over them). A section over picks that reads no repetition
// around it is written the same wherever it stands, since everything in it
// is its own (its counters, its picks): one small enough is rendered once
// (`may_keep`) and then copied.
// NOLINTNEXTLINE(misc-no-recursion): a kept section is rendered keeping none, one level deep
void ScriptTemplate::render_body(ScriptOut& out, Rendering& rendering, const Start& start,
                                 bool may_keep) const
{
    // Each open body, where it stands, and the repetition its counters count
    // from; a stack, so that no depth of nesting can exhaust the program's.
    struct Frame {
        const std::vector<Piece>* pieces;
        std::size_t next;
        long long repetition;  // of the innermost repetition around, from 0
        long long left;        // the repetitions of this body still to write, this one too
        std::size_t picks_of;  // the answer whose picks it repeats over, or NO_PICKS
    };
    // The frame of the repetition at depth d: frames[d + 1 - first_depth].
    std::size_t first_depth = body_depth_[start.body];
    std::vector<std::size_t>& pick_at = rendering.pick_at;  // each answer's current pick
    if (start.picks_of != NO_PICKS)
        pick_at[start.picks_of] = 0;
    std::vector<Frame> frames = {{&bodies_[start.body], 0, 0, start.times, start.picks_of}};
    while (!frames.empty() && out) {
        Frame& frame = frames.back();
        if (frame.next == frame.pieces->size()) {
            if (--frame.left > 0) {  // the next repetition of a count section
                frame.next = 0;
                ++frame.repetition;
                if (frame.picks_of != NO_PICKS)
                    ++pick_at[frame.picks_of];
            } else {
                frames.pop_back();
            }
            continue;
        }
        const Piece& piece = (*frame.pieces)[frame.next++];
        if (piece.kind == TEXT) {
            out << piece.text;
        } else if (piece.kind == ANSWER) {
            if (piece.letter_case == CASE_KEPT)
                out << rendering.facts.values[piece.index];
            else
                write_cased(out, rendering.facts.values[piece.index], piece.letter_case);
        } else if (piece.kind == COUNTER) {
            out << first_values_[piece.index] + frame.repetition;
        } else if (piece.kind == EXPRESSION) {
            write_affine(out, rendering.facts.wrapped_tags[piece.index], frames, first_depth);
        } else if (piece.kind == PICK) {
            const Pick& pick = rendering.picks[piece.index][pick_at[piece.index]];
            const std::string& text = piece.pick_name ? pick.name : pick.value;
            if (piece.letter_case == CASE_KEPT)
                out << text;
            else
                write_cased(out, text, piece.letter_case);
        } else if (piece.test != TEST_ANSWER) {
            bool holds = piece.test == TEST_CHOICE ? rendering.facts.holds[piece.index] != 0
                         : piece.test == TEST_FIRST
                             ? frames[piece.level + 1 - first_depth].repetition == 0
                             : frames[piece.level + 1 - first_depth].left == 1;
            if (holds != piece.inverted)
                frames.push_back({&bodies_[piece.body], 0, frame.repetition, 1, NO_PICKS});
        } else if (long long written = times_written(piece, rendering.facts.numbers); written > 0) {
            std::optional<std::string>& kept = rendering.sections[piece.body];
            if (piece.over_picks && may_keep && keeps(rendering, piece, written)) {
                std::stringbuf text;
                ScriptOut into(text);
                render_body(into, rendering, {piece.body, written, piece.index}, false);
                kept = text.str();
            }
            if (piece.over_picks && kept) {
                out << *kept;
                continue;
            }
            bool counts = piece.repeats && !piece.inverted;
            if (piece.over_picks)
                pick_at[piece.index] = 0;
            frames.push_back({&bodies_[piece.body], 0, counts ? 0 : frame.repetition,
                              counts ? written : 1, piece.over_picks ? piece.index : NO_PICKS});
        }
    }
}

// A walk down the template's bodies, each written one visited once with the
// repetitions around it: a section entered changes them, and leaving it
// puts them back as they were, so that the walk costs what the template's
// length does, however deep its sections nest.
template <typename Visit>
void ScriptTemplate::each_part(Part& part, const Facts& facts, Visit visit) const
{
    // What entering a section changed, to be undone on leaving it.
    struct Step {
        std::size_t body;
        std::size_t next;              // the next piece to look at
        std::size_t level = SIZE_MAX;  // the level changed, or none
        long long low = 0;             // its bounds before
        long long high = 0;
        bool added = false;            // the level was added (popped on leaving)
        std::size_t depth_before = 0;  // at_depth's entry before an added level
        std::uint64_t written = 0;     // the written times before
    };
    Levels& levels = part.levels;
    if (!visit(part))
        return;
    std::vector<Step> steps = {{part.body, 0}};
    while (!steps.empty()) {
        Step& step = steps.back();
        const std::vector<Piece>& pieces = bodies_[step.body];
        while (step.next < pieces.size() && pieces[step.next].kind != SECTION)
            ++step.next;
        if (step.next == pieces.size()) {
            if (step.added) {
                levels.at_depth[levels.spans.back().depth] = step.depth_before;
                levels.spans.pop_back();
            } else if (step.level != SIZE_MAX) {
                levels.spans[step.level].low = step.low;
                levels.spans[step.level].high = step.high;
            }
            if (step.added || step.level != SIZE_MAX)
                levels.written = step.written;
            steps.pop_back();
            continue;
        }
        const Piece& piece = pieces[step.next++];
        Step inner{piece.body, 0};
        inner.written = levels.written;
        if (piece.test == TEST_CHOICE) {
            if ((facts.holds[piece.index] != 0) == piece.inverted)
                continue;
        } else if (piece.test != TEST_ANSWER) {
            inner.level = levels.at_depth[piece.level];
            Span& level = levels.spans[inner.level];
            inner.low = level.low;
            inner.high = level.high;
            long long pinned = piece.test == TEST_FIRST ? 1 : level.count;
            if (!piece.inverted) {
                level.low = std::max(level.low, pinned);
                level.high = std::min(level.high, pinned);
            } else if (piece.test == TEST_FIRST) {
                level.low = std::max(level.low, 2LL);
            } else {
                level.high = std::min(level.high, level.count - 1);
            }
            if (level.low > level.high) {
                level.low = inner.low;
                level.high = inner.high;
                continue;
            }
            levels.rewidened(static_cast<std::uint64_t>(inner.high - inner.low + 1), width(level));
        } else if (long long written = times_written(piece, facts.numbers); written == 0) {
            continue;
        } else if (piece.repeats && !piece.inverted) {
            std::size_t depth = body_depth_[piece.body] - 1;
            inner.added = true;
            inner.depth_before = levels.at_depth[depth];
            levels.at_depth[depth] = levels.spans.size();
            levels.spans.push_back({depth, 1, written, written});
            levels.written = times(levels.written, static_cast<std::uint64_t>(written));
        }
        part.body = piece.body;
        steps.push_back(inner);
        if (!visit(part))
            return;
    }
}

ScriptTemplate::Part ScriptTemplate::part_at(std::size_t body) const
{
    Part part{body, {}};
    part.levels.at_depth.assign(deepest_ + 1, SIZE_MAX);
    return part;
}

ContentSize ScriptTemplate::size(const std::vector<std::string>& values,
                                 const std::vector<long long>& numbers, const Picks& picks,
                                 std::uint64_t most) const
{
    Facts facts(*this, values, numbers, picks);
    Part whole = part_at(0);
    return size_from(whole, facts, most);
}

ContentSize ScriptTemplate::size_from(Part& start, const Facts& facts, std::uint64_t most) const
{
    ContentSize total;
    each_part(start, facts, [&](const Part& part) {
        const Levels& levels = part.levels;
        std::uint64_t written = levels.written;
        for (const Piece& piece : bodies_[part.body]) {
            if (piece.kind == TEXT) {
                total.bytes = plus(total.bytes, times(written, piece.text.size()));
                total.lines = plus(
                    total.lines, times(written, static_cast<std::uint64_t>(std::count(
                                                    piece.text.begin(), piece.text.end(), '\n'))));
            } else if (piece.kind == ANSWER) {
                total.bytes = plus(total.bytes, times(written, facts.values[piece.index].size()));
            } else if (piece.kind == PICK) {
                const Span& span = levels.at(piece.level);
                const std::vector<std::uint64_t>& before =
                    (piece.pick_name ? facts.name_bytes : facts.value_bytes)[piece.index];
                auto low = static_cast<std::size_t>(span.low);
                auto high = static_cast<std::size_t>(span.high);
                total.bytes = plus(total.bytes, times(levels.written_without({piece.level}),
                                                      before[high] - before[low - 1]));
            } else if (piece.kind == COUNTER) {
                const Span& span = levels.at(piece.level);
                long long first = first_values_[piece.index] - 1 + span.low;
                total.bytes = plus(total.bytes, times(levels.written_without({piece.level}),
                                                      progression_digits(first, 1, width(span))));
            } else if (piece.kind == EXPRESSION) {
                std::uint64_t left = most - std::min(most, total.bytes);
                total.bytes =
                    plus(total.bytes, affine_digits(facts.wrapped_tags[piece.index], levels, left));
            }
        }
        return total.bytes <= most;  // past it, what is left does not matter
    });
    return total;
}

std::optional<std::string> ScriptTemplate::past_limit(const std::vector<long long>& numbers,
                                                      const Picks& picks) const
{
    static const std::vector<std::string> no_values;
    Facts facts(*this, no_values, numbers, picks);
    std::optional<std::string> why;
    Part whole = part_at(0);
    each_part(whole, facts, [&](const Part& part) {
        for (const Piece& piece : bodies_[part.body]) {
            if (piece.kind == COUNTER) {
                long long first = first_values_[piece.index];
                long long times = part.levels.at(piece.level).high;
                if (first > INT_MAX - (times - 1))
                    why = "the counter '" + counter_names_[piece.index] + "' would pass " +
                          std::to_string(INT_MAX) + " (from " + std::to_string(first) + ", " +
                          std::to_string(times) + " times)";
            } else if (piece.kind == EXPRESSION) {
                auto [low, high] = value_range(facts.tags[piece.index], part.levels);
                why = beyond_int(expressions_[piece.index].source, low, high);
            }
            if (why)
                return false;
        }
        return true;
    });
    return why;
}
