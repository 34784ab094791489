#include "template/template.h"

#include "affine_sizes.h"
#include "open_sections.h"
#include "pieces.h"
#include "tokenizer.h"

#include "base/slips.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

ScriptTemplate::ScriptTemplate() = default;
ScriptTemplate::~ScriptTemplate() = default;
ScriptTemplate::ScriptTemplate(const ScriptTemplate& other) = default;
ScriptTemplate& ScriptTemplate::operator=(const ScriptTemplate& other) = default;

namespace {

void add_text_piece(std::vector<TemplatePiece>& pieces, std::string_view text)
{
    if (pieces.empty() || pieces.back().kind != TEXT)
        pieces.emplace_back();
    pieces.back().text += text;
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
        if (outer_depth == NO_DEPTH)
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

// What `X.name` stands for: a key's or a choice's name, or (inside the
// section over several picks) the pick's name.
std::optional<Operand> name_operand(Compiling& compiling, std::string_view name, std::size_t answer,
                                    std::string& why)
{
    std::string_view of = name.substr(0, name.find('.'));
    const NameIndex& names = compiling.names;
    if (names.use(answer) == USE_PICKS) {
        std::size_t picks = compiling.open.innermost_picks();
        if (picks != NO_DEPTH && compiling.open[picks].answer == answer)
            return Operand{Operand::PICK_NAME, answer, picks};
        why = "'" + std::string(name) + "' stands outside the section {{#" + std::string(of) +
              "}}, where it is the pick's name";
        return std::nullopt;
    }
    if (names.name_slot(answer) == NO_ANSWER) {
        why = "'" + std::string(of) + "' has no name: a key's answer and a choice's have one";
        return std::nullopt;
    }
    std::size_t offset = compiling.offset_of(name);
    if (std::optional<TemplateError> error = unguarded(names, of, offset, answer, compiling.open)) {
        why = error->message;
        return std::nullopt;
    }
    return Operand{Operand::TEXT_ANSWER, names.name_slot(answer)};
}

// What `X.Y` in a tag's expression stands for: a repetition's index, or a
// name (X.name).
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
    if (own == "name")
        return name_operand(compiling, name, *answer, why);
    if (own == "first" || own == "last") {
        why = "'" + spelt + "' is true or false: stand a section over it, {{#" + spelt + "}}";
    } else if (own != "index" && std::find(choices.begin(), choices.end(), own) != choices.end()) {
        why = "a choice's name stands as a section: {{#" + spelt + "}}...{{/" + spelt + "}}";
    } else if (own != "index") {
        why = "'" + spelt + "' names nothing: '" + std::string(own) + "' is no choice of '" +
              std::string(of) + "', nor index, nor name";
    } else if (use != USE_COUNT && use != USE_PICKS) {
        why = "'" + std::string(of) + "' is not a count or several picks: it has no index";
    } else if (std::size_t depth = compiling.open.repetition_over(*answer); depth == NO_DEPTH) {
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
        if (depth == NO_DEPTH) {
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
            return Operand{Operand::WHOLE_ANSWER, *answer, 0, names.of(*answer).at_least_one};
        if (!plain && names.value_slot(*answer) != NO_ANSWER)
            return Operand{Operand::WHOLE_ANSWER, names.value_slot(*answer)};
        if (use != USE_PICKS && (value == VALUE_TEXT || plain)) {
            // Found; said should arithmetic take it.
            if (const std::string& text = names.of(*answer).text_choice; !text.empty())
                why = "its choice '" + text + "' is worth a text";
            return Operand{Operand::TEXT_ANSWER, *answer};
        }
        why = use == USE_PICKS ? "the answer '" + std::string(name) +
                                     "' holds several picks: stand a section over it, and "
                                     "use {{value}} or {{name}} inside"
                               : "the answer '" + std::string(name) +
                                     "' takes no operation: + - * take whole numbers, "
                                     "| upper and | lower texts";
        return std::nullopt;
    }
    std::size_t picks = compiling.open.innermost_picks();
    if (picks != NO_DEPTH && (name == "value" || name == "name"))
        return Operand{name == "name" ? Operand::PICK_NAME : Operand::PICK_VALUE,
                       compiling.open[picks].answer, picks};
    why = variable_refused(name, offset)->message;
    return std::nullopt;
}

// A tag's operand written as it is, its case changed or not.
TemplatePiece written_operand(const Operand& operand, LetterCase letter_case)
{
    TemplatePiece piece;
    piece.kind = TAG;
    piece.reads = operand.kind;
    piece.index = operand.index;
    piece.level = operand.level;
    piece.letter_case = letter_case;
    return piece;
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
    if (std::optional<TemplateError> error = parse_expression(token.value, find, expression))
        return TemplateError{compiling.offset_of(token.value) + error->offset, error->message};
    if (!expression.whole) {
        pieces.push_back(written_operand(expression.text, expression.letter_case));
        return std::nullopt;
    }
    bool constant = std::none_of(
        expression.steps.begin(), expression.steps.end(),
        [](const ExpressionStep& step) { return step.kind == ExpressionStep::OPERAND; });
    if (constant) {  // the same for every answer: refused now, not at each run
        ExactNumber value = affine_value(expression, {}, {}).constant;
        if (std::optional<std::string> why =
                beyond_range(expression.source, value, value, compiling.names.numbers()))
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
        if (depth == NO_DEPTH)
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
    return TemplateError{token.offset, what, true};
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
    if (std::optional<TemplateError> error = tokenize(text, tokens))
        return {*error};
    compiled = ScriptTemplate{};
    compiled.numbers_ = names.numbers;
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
            error = foreign_statement(text, token);
            add_text_piece(bodies[body], token.value);
        } else if (token.type == 'n') {
            error = add_variable(compiling, token, bodies[body]);
        } else if (token.type == '#' || token.type == '^' || token.type == '$' ||
                   token.type == '<') {
            bool inverted = token.type == '^';
            std::size_t inner = bodies.size();
            OpenSection section{&token,    inner,    !open.empty() && open.back().counted,
                                NO_ANSWER, inverted, false};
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
