#include "expression.h"

#include <algorithm>
#include <climits>

namespace {

bool is_letter(char c)
{
    // Compared by range rather than with isalpha, so the locale has no say and a byte of a
    // multibyte character is not a letter.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
bool is_name_char(char c)
{
    return is_letter(c) || is_digit(c) || c == '_';
}
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of the name that starts at `at`: letters, digits and '_', a
// '-' between two of them (answers are named CREATE-KEY), and one '.'
// before a letter (COUNT.index).
std::size_t name_length(std::string_view text, std::size_t at)
{
    // A '-' with name characters on both sides belongs to the name: 'N-1' is one name of length 3,
    // while 'N - 1' is a subtraction. A second '.' ends the name, so 'a.b.c' gives 3. The result
    // is 0 when no name starts here.
    std::size_t end = at;
    bool dotted = false;
    while (end < text.size()) {
        char c = text[end];
        bool joins = end + 1 < text.size() && end > at && is_name_char(text[end - 1]);
        if (is_name_char(c) || (c == '-' && joins && is_name_char(text[end + 1])))
            ++end;
        else if (c == '.' && joins && !dotted && is_letter(text[end + 1]))
            dotted = true, ++end;
        else
            break;
    }
    return end - at;
}

// A value met while parsing: a whole number (its steps already added) or a
// text, and whether it changes within a repetition.
struct Value {
    bool whole;
    bool varies;  // cppcheck-suppress unusedStructMember
    std::size_t at;
    std::size_t end;
    Operand text = {Operand::TEXT_ANSWER};
    LetterCase letter_case = CASE_KEPT;
    int bits = 0;               // the most bits its magnitude may take, whatever the answers
    std::string why_text = {};  // what makes a name a text, where there is more to say
};

// An answer's number, an index or a counter: within 32 bits and a sign,
// a counter's first value and its repetitions added.
constexpr int OPERAND_BITS = 33;

int bits_of(long long number)
{
    int bits = 1;
    while (number >> bits != 0)
        ++bits;
    return bits;
}

constexpr int DEEPEST = 64;  // parentheses and signs inside one another

class Parser {
public:
    Parser(std::string_view text, const OperandFinder& find, Expression& parsed)
        : text_(text), find_(find), parsed_(parsed)
    {
    }

    std::optional<TemplateError> run()
    {
        std::optional<Value> value = sum(0);
        if (value && skip_blanks() < text_.size())
            unexpected();
        if (error_)
            return error_;
        parsed_.whole = value->whole;
        parsed_.text = value->text;
        parsed_.letter_case = value->letter_case;
        parsed_.source = std::string(text_);
        return std::nullopt;
    }

private:
    static std::string operations()
    {
        return " (a tag takes +, -, *, //, %, ( ), | upper and | lower)";
    }

    void unexpected()
    {
        char c = text_[at_];
        fail(at_, c == '/' ? std::string("there is no '/' in a tag: // divides whole numbers (the "
                                         "floor of the quotient), % gives the remainder")
                           : "'" + std::string(1, c) + "' is not expected here" + operations());
    }

    // The division that comes next, if one does: // or %.
    Division division_next()
    {
        if (next_is('%'))
            return REMAINDER;
        bool floor = next_is('/') && at_ + 1 < text_.size() && text_[at_ + 1] == '/';
        return floor ? FLOOR_QUOTIENT : DIVIDES_NOT;
    }

    // `left` // DIVISOR or `left` % DIVISOR, which must stand last in the
    // tag, over all before it, so that its value stays an affine one
    // divided; the divisor is a literal of 1 or more, or an answer never
    // below 1.
    bool divide(const Value& left, Division division, bool whole_tag)
    {
        std::size_t at = at_;
        const char* spelt_as = division == REMAINDER ? "%" : "//";
        at_ += division == REMAINDER ? 1 : 2;
        if (!left.whole) {
            fail(left.at, "'" + std::string(spelt(left)) + "' is a text: '" + spelt_as +
                              "' takes whole numbers");
            return false;
        }
        if (!whole_tag) {
            fail(at, std::string("'") + spelt_as +
                         "' stands last in a tag, over all that stands "
                         "before it: (A + 1) " +
                         spelt_as + " 3");
            return false;
        }
        std::size_t begin = skip_blanks();
        char first = begin < text_.size() ? text_[begin] : '\0';
        std::optional<Value> divisor = is_digit(first)    ? literal()
                                       : is_letter(first) ? name()
                                                          : std::nullopt;
        if (error_)
            return false;
        const ExpressionStep* step =
            divisor && divisor->whole && !divisor->varies ? &parsed_.steps.back() : nullptr;
        bool fits =
            step != nullptr && (step->kind == ExpressionStep::LITERAL ? step->literal >= 1
                                                                      : step->operand.at_least_one);
        if (!fits) {
            fail(begin, std::string("'") + spelt_as +
                            "' divides by a whole number of 1 or more: "
                            "a literal, or an answer whose min is 1 or more");
            return false;
        }
        parsed_.divisor = *step;
        parsed_.steps.pop_back();
        parsed_.division = division;
        if (skip_blanks() < text_.size())
            fail(at, std::string("'") + spelt_as +
                         "' stands last in a tag, over all that stands "
                         "before it: (A + 1) " +
                         spelt_as + " 3");
        return !error_;
    }

    std::size_t skip_blanks()
    {
        while (at_ < text_.size() && is_blank(text_[at_]))
            ++at_;
        return at_;
    }

    // Moves past blanks even when the answer is no; on yes the position is on `c` itself, which
    // lets callers read or step over it at once.
    bool next_is(char c) { return skip_blanks() < text_.size() && text_[at_] == c; }

    void fail(std::size_t at, std::string message)
    {
        if (!error_)
            error_ = TemplateError{at, std::move(message)};
    }

    std::string_view spelt(const Value& value) const
    {
        return text_.substr(value.at, value.end - value.at);
    }

    // A whole number is what arithmetic takes.
    bool whole(const Value& value, char operation)
    {
        if (value.whole)
            return true;
        std::string why = value.why_text.empty() ? "" : " (" + value.why_text + ")";
        fail(value.at, "'" + std::string(spelt(value)) + "' is a text" + why + ": '" + operation +
                           "' takes whole numbers");
        return false;
    }

    // NOLINTNEXTLINE(misc-no-recursion): at most DEEPEST levels
    std::optional<Value> sum(int depth)
    {
        whole_tag_ = depth == 0;  // the first product of the tag: it may divide
        std::optional<Value> left = product(depth);
        whole_tag_ = false;
        while (left && (next_is('+') || next_is('-'))) {
            char operation = text_[at_++];
            std::optional<Value> right = product(depth);
            if (!right || !whole(*left, operation) || !whole(*right, operation))
                return std::nullopt;
            parsed_.steps.push_back(
                {operation == '+' ? ExpressionStep::ADD : ExpressionStep::SUBTRACT});
            int bits = std::max(left->bits, right->bits) + 1;
            left = Value{true, left->varies || right->varies, left->at, right->end};
            if (!within_bits(*left, bits))
                return std::nullopt;
        }
        return left;
    }

    // A value whose magnitude may take `bits` is worked out exactly up to
    // EXACT_BITS; past them the tag is refused.
    bool within_bits(Value& value, int bits)
    {
        value.bits = bits;
        if (bits <= EXACT_BITS)
            return true;
        fail(value.at, "'" + std::string(spelt(value)) + "' could make a number of more than " +
                           std::to_string(EXACT_BITS) + " bits: its value could not be worked out");
        return false;
    }

    // NOLINTNEXTLINE(misc-no-recursion): at most DEEPEST levels
    std::optional<Value> product(int depth)
    {
        bool whole_tag = whole_tag_;
        std::optional<Value> left = unary(depth);
        for (;;) {
            if (Division division = left ? division_next() : DIVIDES_NOT; division != DIVIDES_NOT)
                return divide(*left, division, whole_tag) ? left : std::nullopt;
            if (!left || !next_is('*'))
                break;
            std::size_t times = at_++;
            std::optional<Value> right = unary(depth);
            if (!right || !whole(*left, '*') || !whole(*right, '*'))
                return std::nullopt;
            if (left->varies && right->varies) {
                fail(times, "'" + std::string(text_.substr(left->at, right->end - left->at)) +
                                "' multiplies two values that change within a repetition: "
                                "its script's size could not be known ahead");
                return std::nullopt;
            }
            parsed_.steps.push_back({ExpressionStep::MULTIPLY});
            int bits = left->bits + right->bits;
            left = Value{true, left->varies || right->varies, left->at, right->end};
            if (!within_bits(*left, bits))
                return std::nullopt;
        }
        return left;
    }

    // NOLINTNEXTLINE(misc-no-recursion): at most DEEPEST levels
    std::optional<Value> unary(int depth)
    {
        if (!next_is('-') && !next_is('+'))
            return filtered(depth);
        // next_is has already skipped the blanks, so this is the sign's own place.
        std::size_t sign = at_;
        char operation = text_[at_++];
        // Signs and parentheses share this one depth, and they are the two ways to recurse, so the
        // call stack stays bounded whatever the text.
        if (depth == DEEPEST) {
            fail(sign, "the tag's operations stand too deep inside one another");
            return std::nullopt;
        }
        std::optional<Value> value = unary(depth + 1);
        if (!value || !whole(*value, operation))
            return std::nullopt;
        // A plus adds no step, but its operand has been checked to be a whole number all the same.
        if (operation == '-')
            parsed_.steps.push_back({ExpressionStep::NEGATE});
        value->at = sign;
        return value;
    }

    // NOLINTNEXTLINE(misc-no-recursion): at most DEEPEST levels
    std::optional<Value> filtered(int depth)
    {
        std::optional<Value> value = primary(depth);
        while (value && next_is('|')) {
            ++at_;
            skip_blanks();
            std::size_t begin = at_;
            // Empty when no name follows the bar; the position then stays put and the message says
            // so.
            std::string_view operation = text_.substr(begin, name_length(text_, begin));
            at_ += operation.size();
            if (operation != "upper" && operation != "lower") {
                fail(begin, operation.empty() ? "'|' is not followed by an operation's name"
                                              : "'" + std::string(operation) +
                                                    "' is no operation (upper and lower are)");
                return std::nullopt;
            }
            if (value->whole) {
                fail(begin, "'" + std::string(operation) + "' changes a text's case, and '" +
                                std::string(spelt(*value)) + "' is a whole number");
                return std::nullopt;
            }
            // A later case change replaces an earlier one: 'x | upper | lower' ends as lower.
            value->letter_case = operation == "upper" ? CASE_UPPER : CASE_LOWER;
            value->end = at_;
        }
        return value;
    }

    // NOLINTNEXTLINE(misc-no-recursion): at most DEEPEST levels
    std::optional<Value> primary(int depth)
    {
        std::size_t begin = skip_blanks();
        if (begin == text_.size()) {
            fail(begin, "the tag ends where a value should stand");
            return std::nullopt;
        }
        char c = text_[begin];
        if (c == '(')
            return parenthesised(depth);
        if (is_digit(c))
            return literal();
        if (is_letter(c))
            return name();
        unexpected();
        return std::nullopt;
    }

    // NOLINTNEXTLINE(misc-no-recursion): at most DEEPEST levels
    std::optional<Value> parenthesised(int depth)
    {
        std::size_t open = at_++;
        if (depth == DEEPEST) {
            fail(open, "the tag's operations stand too deep inside one another");
            return std::nullopt;
        }
        // Starts again from the loosest operation, so a parenthesised text comes back as a text
        // and can still take a case change.
        std::optional<Value> value = sum(depth + 1);
        if (!value)
            return std::nullopt;
        if (!next_is(')')) {
            fail(open, "'(' is not closed");
            return std::nullopt;
        }
        value->at = open;
        value->end = ++at_;
        return value;
    }

    std::optional<Value> literal()
    {
        std::size_t begin = at_;
        long long number = 0;
        while (at_ < text_.size() && is_digit(text_[at_])) {
            number = number * 10 + (text_[at_++] - '0');
            if (number > INT_MAX) {
                fail(begin, "a whole number in a tag is at most 2147483647");
                return std::nullopt;
            }
        }
        parsed_.steps.push_back({ExpressionStep::LITERAL, number});
        Value value{true, false, begin, at_};
        value.bits = bits_of(number);
        return value;
    }

    std::optional<Value> name()
    {
        std::size_t begin = at_;
        std::string_view word = text_.substr(begin, name_length(text_, begin));
        at_ += word.size();
        std::string why;
        std::optional<Operand> operand = find_(word, why);
        if (!operand) {
            fail(begin, why);
            return std::nullopt;
        }
        Operand::Kind kind = operand->kind;
        bool text = kind == Operand::TEXT_ANSWER || kind == Operand::PICK_VALUE ||
                    kind == Operand::PICK_NAME;
        if (text)
            return Value{false, false, begin, at_, *operand, CASE_KEPT, 0, why};
        parsed_.steps.push_back({ExpressionStep::OPERAND, 0, *operand});
        Value value{true, kind != Operand::WHOLE_ANSWER, begin, at_};
        value.bits = OPERAND_BITS;
        return value;
    }

    std::string_view text_;
    const OperandFinder& find_;
    Expression& parsed_;
    std::size_t at_ = 0;
    std::optional<TemplateError> error_;
    bool whole_tag_ = false;  // the product read now begins the tag
};

// Affine values' arithmetic, exact.
Affine combined(const Affine& left, const Affine& right, bool subtract)
{
    Affine result = left;
    result.constant = subtract ? left.constant - right.constant : left.constant + right.constant;
    for (const auto& [level, coefficient] : right.terms) {
        auto term = std::find_if(result.terms.begin(), result.terms.end(),
                                 [level = level](const auto& one) { return one.first == level; });
        if (term == result.terms.end())
            result.terms.emplace_back(level, subtract ? -coefficient : coefficient);
        else
            term->second = subtract ? term->second - coefficient : term->second + coefficient;
    }
    return result;
}

// One of the two is a constant (the parser saw to it).
Affine multiplied(const Affine& left, const Affine& right)
{
    const Affine& scaled = left.terms.empty() ? right : left;
    const ExactNumber& factor = left.terms.empty() ? left.constant : right.constant;
    Affine result = scaled;
    result.constant = scaled.constant * factor;
    for (auto& term : result.terms)
        term.second = term.second * factor;
    return result;
}

Affine operand_value(const Operand& operand, const std::vector<long long>& numbers,
                     const std::vector<long long>& first_values)
{
    if (operand.kind == Operand::WHOLE_ANSWER)
        return {ExactNumber(numbers[operand.index])};
    if (operand.kind == Operand::INDEX)
        return {ExactNumber(0), {{operand.level, ExactNumber(1)}}};
    // A counter: its first value at the first repetition.
    return {ExactNumber(first_values[operand.index] - 1), {{operand.level, ExactNumber(1)}}};
}

}  // namespace

bool is_plain_name(std::string_view text)
{
    // 'CREATE-KEY' is plain; 'COUNT.index' is not, because of its dot.
    return !text.empty() && is_letter(text[0]) && name_length(text, 0) == text.size() &&
           text.find('.') == std::string_view::npos;
}

std::optional<TemplateError> parse_expression(std::string_view text, const OperandFinder& find,
                                              Expression& parsed)
{
    parsed = Expression{};
    return Parser(text, find, parsed).run();
}

Affine affine_value(const Expression& expression, const std::vector<long long>& numbers,
                    const std::vector<long long>& first_values)
{
    std::vector<Affine> stack;
    for (const ExpressionStep& step : expression.steps) {
        if (step.kind == ExpressionStep::LITERAL) {
            stack.push_back({ExactNumber(step.literal)});
        } else if (step.kind == ExpressionStep::OPERAND) {
            stack.push_back(operand_value(step.operand, numbers, first_values));
        } else if (step.kind == ExpressionStep::NEGATE) {
            stack.back() = combined(Affine{}, stack.back(), true);
        } else {
            Affine right = std::move(stack.back());
            stack.pop_back();
            Affine& left = stack.back();
            if (step.kind == ExpressionStep::MULTIPLY)
                left = multiplied(left, right);
            else
                left = combined(left, right, step.kind == ExpressionStep::SUBTRACT);
        }
    }
    return stack.empty() ? Affine{} : stack.back();
}

long long divisor_value(const Expression& expression, const std::vector<long long>& numbers)
{
    if (expression.division == DIVIDES_NOT)
        return 1;
    long long divisor = expression.divisor.kind == ExpressionStep::LITERAL
                            ? expression.divisor.literal
                            : numbers[expression.divisor.operand.index];
    return divisor >= 1 ? divisor : 1;
}

WrappedAffine wrapped(const Affine& value)
{
    WrappedAffine result{value.constant.wrapped()};
    for (const auto& [level, coefficient] : value.terms)
        result.terms.emplace_back(level, coefficient.wrapped());
    return result;
}
