#include "affine_sizes.h"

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
