#include "affine_sizes.h"

#include <climits>

#include "progression.h"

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

namespace {

// One repetition the value changes along: its step and how many values.
struct Term {
    long long coefficient;
    std::uint64_t width;
};

// The characters of the values from `first` along `along` (and `beside`,
// where there is one), divided as the tag says: in closed form.
std::uint64_t family_digits(const WrappedAffine& value, long long first, const Term& along,
                            const Term* beside)
{
    Term other = beside != nullptr ? *beside : Term{0, 1};
    if (value.division == FLOOR_QUOTIENT)
        return quotient_digits(first, along.coefficient, along.width, other.coefficient,
                               other.width, value.divisor);
    if (value.division == REMAINDER)
        return remainder_digits(first, along.coefficient, along.width, value.divisor);
    if (beside == nullptr)
        return progression_digits(first, along.coefficient, along.width);
    return progression_digits_2d(first, along.coefficient, along.width, beside->coefficient,
                                 beside->width);
}

}  // namespace

// The characters an affine tag writes in all within these repetitions: in
// closed form along the widest of the repetitions it reads (the widest two
// where it does not take a remainder), the others taken one value at a time.
std::uint64_t affine_digits(const WrappedAffine& value, const Levels& levels, std::uint64_t most)
{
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
        return times(others,
                     family_digits(value, static_cast<long long>(start), Term{0, 1}, nullptr));
    std::stable_sort(terms.begin(), terms.end(),
                     [](const Term& one, const Term& other) { return one.width > other.width; });
    std::size_t closed = value.division == REMAINDER ? 1 : std::min<std::size_t>(terms.size(), 2);
    Term along = terms[0];
    std::optional<Term> beside;
    if (closed == 2)
        beside = terms[1];
    terms.erase(terms.begin(), terms.begin() + static_cast<std::ptrdiff_t>(closed));
    // The values of the others one at a time, only as long as the size
    // stays within `most`.
    std::uint64_t total = 0;
    std::vector<std::uint64_t> steps(terms.size(), 0);  // each other term's k, from 0
    for (;;) {
        Wide first = start;
        for (std::size_t at = 0; at < terms.size(); ++at)
            first += static_cast<Wide>(terms[at].coefficient) * static_cast<Wide>(steps[at]);
        total = plus(total, family_digits(value, static_cast<long long>(first), along,
                                          beside ? &*beside : nullptr));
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

std::optional<std::string> divided_beyond_range(const std::string& source, const ExactNumber& low,
                                                const ExactNumber& high, long long divisor,
                                                Division division, const NumberRange& numbers)
{
    if (std::optional<std::string> why =
            beyond_range(source, low, high, NumberRange{LLONG_MIN, LLONG_MAX}))
        return *why + " before it divides";
    auto lowest = static_cast<long long>(low.wrapped());
    auto highest = static_cast<long long>(high.wrapped());
    if (division == REMAINDER)  // from 0 to divisor - 1
        return beyond_range(source, ExactNumber(0), ExactNumber(divisor - 1), numbers);
    return beyond_range(source, ExactNumber(divided(lowest, divisor, division)),
                        ExactNumber(divided(highest, divisor, division)), numbers);
}

std::optional<std::string> beyond_range(const std::string& source, const ExactNumber& low,
                                        const ExactNumber& high, const NumberRange& numbers)
{
    std::string tag = "the tag '{{ " + source + " }}' ";
    if (low < ExactNumber(numbers.lowest))
        return tag + "would go below " + std::to_string(numbers.lowest);
    if (ExactNumber(numbers.highest) < high)
        return tag + "would pass " + std::to_string(numbers.highest);
    return std::nullopt;
}
