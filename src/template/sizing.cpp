#include "template/template.h"

#include "affine_sizes.h"
#include "facts.h"
#include "pieces.h"
#include "progression.h"
#include "saturating.h"

#include <algorithm>
#include <string>

struct ScriptTemplate::Part {
    std::size_t body;
    Levels levels;
};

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

std::uint64_t ScriptTemplate::section_size(const Piece& section, long long written,
                                           const Facts& facts, std::uint64_t most) const
{
    Part part = part_at(section.body);
    std::size_t depth = body_depth_[section.body] - 1;
    part.levels.at_depth[depth] = 0;
    part.levels.spans.push_back({depth, 1, written, written});
    part.levels.written = static_cast<std::uint64_t>(written);
    return size_from(part, facts, most).bytes;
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
            } else if (piece.kind == TAG && is_answer(piece.reads)) {
                total.bytes = plus(total.bytes, times(written, facts.values[piece.index].size()));
            } else if (piece.kind == TAG && is_pick(piece.reads)) {
                const Span& span = levels.at(piece.level);
                const std::vector<std::uint64_t>& before =
                    (piece.reads == Operand::PICK_NAME ? facts.name_bytes
                                                       : facts.value_bytes)[piece.index];
                auto low = static_cast<std::size_t>(span.low);
                auto high = static_cast<std::size_t>(span.high);
                total.bytes = plus(total.bytes, times(levels.written_without({piece.level}),
                                                      before[high] - before[low - 1]));
            } else if (piece.kind == TAG && piece.reads == Operand::COUNTER) {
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
            if (piece.kind == TAG && piece.reads == Operand::COUNTER) {
                long long first = first_values_[piece.index];
                long long times = part.levels.at(piece.level).high;
                if (first > numbers_.highest - (times - 1))
                    why = "the counter '" + counter_names_[piece.index] + "' would pass " +
                          std::to_string(numbers_.highest) + " (from " + std::to_string(first) +
                          ", " + std::to_string(times) + " times)";
            } else if (piece.kind == EXPRESSION) {
                auto [low, high] = value_range(facts.tags[piece.index], part.levels);
                const WrappedAffine& tag = facts.wrapped_tags[piece.index];
                why = tag.division == DIVIDES_NOT
                          ? beyond_range(expressions_[piece.index].source, low, high, numbers_)
                          : divided_beyond_range(expressions_[piece.index].source, low, high,
                                                 tag.divisor, tag.division, numbers_);
            }
            if (why)
                return false;
        }
        return true;
    });
    return why;
}
