// The operations a tag may hold, written as Jinja writes them: a whole
// number's sum, difference and product (with parentheses and a sign) over
// literals, whole-number answers, counters and repetitions' indices, and a
// text's case changed by `| upper` or `| lower`. Parsed once; a whole
// number's value is, for each rendering, an affine function of the indices
// of the repetitions around the tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact_number.h"
#include "template/template.h"

// A text's case, changed for the letters A to Z alone.
enum LetterCase : std::uint8_t { CASE_KEPT, CASE_UPPER, CASE_LOWER };

// What a name in a tag stands for, as the template's compiler finds it.
struct Operand {
    enum Kind : std::uint8_t {
        WHOLE_ANSWER,  // a whole number's answer: `index` the answer
        INDEX,         // a repetition's index, from 1: `level` its section's depth
        COUNTER,       // a counter: `index` the counter, `level` its repetition's depth
        TEXT_ANSWER,   // an answer written as text: `index` the answer
        PICK_VALUE,    // the current pick's value: `index` its answer
        PICK_NAME,     // the current pick's name
    };
    Kind kind;
    std::size_t index = 0;
    std::size_t level = 0;
    bool at_least_one = false;  // a WHOLE_ANSWER never below 1, which may divide
};

// One step of a whole-number expression, in reverse Polish order.
struct ExpressionStep {
    enum Kind { LITERAL, OPERAND, ADD, SUBTRACT, MULTIPLY, NEGATE };
    Kind kind;
    long long literal = 0;
    Operand operand = {Operand::WHOLE_ANSWER};
};

// A whole number's last operation, where it divides (the steps being the
// dividend): the floor of the quotient (//), or the remainder (%), which
// takes the divisor's sign, as Python (and Jinja) take them.
enum Division : std::uint8_t { DIVIDES_NOT, FLOOR_QUOTIENT, REMAINDER };

// A tag's expression, parsed: a whole number (its steps), or a text (an
// operand and its case).
struct Expression {
    bool whole = true;
    std::vector<ExpressionStep> steps = {};
    Operand text = {Operand::TEXT_ANSWER};
    LetterCase letter_case = CASE_KEPT;
    std::string source = {};  // the tag's text, for the messages
    Division division = DIVIDES_NOT;
    // A literal of 1 or more, or an answer's number that is never below 1.
    ExpressionStep divisor = {ExpressionStep::LITERAL, 1};
};

// Finds a name's operand, or says why it cannot be one.
using OperandFinder =
    std::function<std::optional<Operand>(std::string_view name, std::string& why)>;

// Whether the tag's text is one name, which a plain tag writes, rather than
// an expression.
bool is_plain_name(std::string_view text);

// Parses the tag's text (its blanks around taken off); a problem's offset
// is from the start of that text.
std::optional<TemplateError> parse_expression(std::string_view text, const OperandFinder& find,
                                              Expression& parsed);

// A whole number as an affine function of some repetitions' indices (each
// from 1): constant + the sum of each coefficient times its index, exactly.
struct Affine {
    ExactNumber constant = {};
    std::vector<std::pair<std::size_t, ExactNumber>> terms = {};  // (level, coefficient)
};

// The same with each number modulo 2^64, as the renderer computes: exact
// wherever the value itself fits 64 bits, whatever its terms are; and, for
// a tag that divides, the divisor and the division.
struct WrappedAffine {
    std::uint64_t constant = 0;
    std::vector<std::pair<std::size_t, std::uint64_t>> terms = {};
    long long divisor = 0;
    Division division = DIVIDES_NOT;
};
WrappedAffine wrapped(const Affine& value);

// The divisor of an expression that divides, for these answers' numbers
// (1 where it would be none: the divisor is never below 1).
long long divisor_value(const Expression& expression, const std::vector<long long>& numbers);

// A whole number divided as `division` says (floor of the quotient, or the
// remainder with the divisor's sign), by a divisor of 1 or more.
inline long long divided(long long number, long long divisor, Division division)
{
    long long quotient = number / divisor;
    if (number % divisor != 0 && (number < 0) != (divisor < 0))
        --quotient;
    return division == REMAINDER        ? number - quotient * divisor
           : division == FLOOR_QUOTIENT ? quotient
                                        : number;
}

// The most bits a value on the way to a tag's value may take: a tag whose
// operations could go past them is refused.
constexpr int EXACT_BITS = 4096;

// The expression's value for these answers' numbers and counters' first
// values.
Affine affine_value(const Expression& expression, const std::vector<long long>& numbers,
                    const std::vector<long long>& first_values);
