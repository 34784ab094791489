// What an affine tag's values come to within the repetitions around it:
// their range, and the characters they take, in closed form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "expression.h"
#include "saturating.h"
#include "template/template.h"

// A repetition a body stands inside: its section's depth, and the
// repetitions of it the body is written in (from 1), of `count`.
struct Span {
    std::size_t depth;
    long long low;
    long long high;
    long long count;
};

inline std::uint64_t width(const Span& span)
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

// The lowest and highest value of an affine tag within these repetitions.
std::pair<ExactNumber, ExactNumber> value_range(const Affine& value, const Levels& levels);

// The characters an affine tag writes in all within these repetitions: in
// closed form along the widest of the repetitions it reads, the others
// taken one value at a time.
std::uint64_t affine_digits(const WrappedAffine& value, const Levels& levels, std::uint64_t most);

// The same for a tag that divides values from `low` to `high` by
// `divisor`: the values divided must fit 64 bits, and what they come to the
// script's numbers.
std::optional<std::string> divided_beyond_range(const std::string& source, const ExactNumber& low,
                                                const ExactNumber& high, long long divisor,
                                                Division division, const NumberRange& numbers);

// Why a tag whose values run from `low` to `high` cannot be written in a
// script that holds `numbers`, or nothing.
std::optional<std::string> beyond_range(const std::string& source, const ExactNumber& low,
                                        const ExactNumber& high, const NumberRange& numbers);
