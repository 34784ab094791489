#include "template/template.h"

#include "expression.h"
#include "facts.h"
#include "pieces.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>

namespace {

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
    if (value.division == DIVIDES_NOT)
        out << static_cast<long long>(number);
    else
        out << divided(static_cast<long long>(number), value.divisor, value.division);
}

}  // namespace

// Writes `value` for a counter last written as `text`: one more than it
// changes its last digits in place. The step of the last digit alone, most
// repetitions' own, is taken inline.
inline void ScriptTemplate::write_counter(ScriptOut& out, CounterText& text, long long value)
{
    if (text.length != 0 && text.value >= 0 && value > text.value && value - text.value == 1 &&
        text.digits[text.length - 1] != '9') {
        ++text.digits[text.length - 1];
        text.value = value;
    } else if (text.length == 0 || value != text.value) {
        change_counter(text, value);
    }
    out.write_short(text.digits, text.length);
}

void ScriptTemplate::change_counter(CounterText& text, long long value)
{
    if (text.length != 0 && text.value >= 0 && value > text.value && value - text.value == 1) {
        std::size_t at = text.length;
        while (at > 0 && text.digits[at - 1] == '9')
            text.digits[--at] = '0';
        if (at > 0) {
            ++text.digits[at - 1];
        } else {  // 99 to 100
            std::memmove(text.digits + 1, text.digits, text.length++);
            text.digits[0] = '1';
        }
    } else {
        std::to_chars_result end =
            std::to_chars(text.digits, text.digits + sizeof text.digits, value);
        text.length = static_cast<std::size_t>(end.ptr - text.digits);
    }
    text.value = value;
}

// The bodies as one rendering writes them: each run of texts and answers
// written as they are folded into one text, so that a repetition copies it
// in one go; a body without such an answer is written as it stands. Within
// FOLDED_BYTES beyond the template's own text, so that memory stays flat
// whatever the template and the answers.
void ScriptTemplate::fold(Rendering& rendering) const
{
    constexpr std::size_t FOLDED_BYTES = 1 << 20;
    auto answer = [](const Piece& piece) {
        return piece.kind == TAG && piece.letter_case == CASE_KEPT && is_answer(piece.reads);
    };
    auto foldable = [&](const std::vector<Piece>& body) {
        return std::any_of(body.begin(), body.end(), answer);
    };
    rendering.folded.reserve(
        static_cast<std::size_t>(std::count_if(bodies_.begin(), bodies_.end(), foldable)));
    rendering.bodies.reserve(bodies_.size());
    std::size_t budget = FOLDED_BYTES;
    for (const std::vector<Piece>& body : bodies_) {
        if (!foldable(body)) {
            rendering.bodies.push_back(&body);
            continue;
        }
        std::vector<Piece>& into = rendering.folded.emplace_back();
        into.reserve(body.size());
        for (const Piece& piece : body) {
            const std::string* text = piece.kind == TEXT ? &piece.text
                                      : answer(piece)    ? &rendering.facts.values[piece.index]
                                                         : nullptr;
            if (text == nullptr || (piece.kind != TEXT && text->size() > budget)) {
                into.push_back(piece);
                continue;
            }
            if (piece.kind != TEXT)
                budget -= text->size();
            if (into.empty() || into.back().kind != TEXT)
                into.push_back(Piece{});
            into.back().text += *text;
        }
        rendering.bodies.push_back(&into);
    }
}

// What a tag of an answer or a pick writes, before its case is changed.
const std::string& ScriptTemplate::written_text(const Rendering& rendering, const Piece& piece)
{
    if (is_pick(piece.reads)) {
        const Pick& pick = rendering.picks[piece.index][rendering.pick_at[piece.index]];
        return piece.reads == Operand::PICK_NAME ? pick.name : pick.value;
    }
    return rendering.facts.values[piece.index];
}

void ScriptTemplate::render(ScriptOut& out, const std::vector<std::string>& values,
                            const std::vector<long long>& numbers, const Picks& picks) const
{
    Facts facts(*this, values, numbers, picks);
    Rendering rendering{facts,
                        picks,
                        std::vector<std::size_t>(values.size(), 0),
                        std::vector<std::optional<std::string>>(bodies_.size()),
                        std::vector<char>(bodies_.size(), 0),
                        0,
                        std::vector<CounterText>(first_values_.size()),
                        {},
                        {}};
    fold(rendering);
    render_body(out, rendering, {0, 1, NO_PICKS}, true);
    out.flush();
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
    std::uint64_t room = std::min(KEPT_BYTES, KEPT_IN_ALL - rendering.kept_bytes);
    std::uint64_t bytes = section_size(section, written, rendering.facts, room);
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
        const Piece* begin;  // the body's pieces
        const Piece* next;
        const Piece* end;
        long long repetition;  // of the innermost repetition around, from 0
        long long left;        // the repetitions of this body still to write, this one too
        std::size_t picks_of;  // the answer whose picks it repeats over, or NO_PICKS
    };
    // The frame of the repetition at depth d: frames[d + 1 - first_depth].
    std::size_t first_depth = body_depth_[start.body];
    std::vector<std::size_t>& pick_at = rendering.pick_at;  // each answer's current pick
    if (start.picks_of != NO_PICKS)
        pick_at[start.picks_of] = 0;
    auto frame_of = [&](std::size_t body, long long repetition, long long times,
                        std::size_t picks_of) {
        const std::vector<Piece>& pieces = *rendering.bodies[body];
        return Frame{pieces.data(), pieces.data(), pieces.data() + pieces.size(),
                     repetition,    times,         picks_of};
    };
    std::vector<Frame> frames = {frame_of(start.body, 0, start.times, start.picks_of)};
    while (!frames.empty() && out) {
        Frame& frame = frames.back();
        if (frame.next == frame.end) {
            if (--frame.left > 0) {  // the next repetition of a count section
                frame.next = frame.begin;
                ++frame.repetition;
                if (frame.picks_of != NO_PICKS)
                    ++pick_at[frame.picks_of];
            } else {
                frames.pop_back();
            }
            continue;
        }
        const Piece& piece = *frame.next++;
        if (piece.kind == TEXT) {
            out << piece.text;
        } else if (piece.kind == TAG && piece.reads == Operand::COUNTER) {
            write_counter(out, rendering.counters[piece.index],
                          first_values_[piece.index] + frame.repetition);
        } else if (piece.kind == TAG) {
            const std::string& text = written_text(rendering, piece);
            if (piece.letter_case == CASE_KEPT)
                out << text;
            else
                write_cased(out, text, piece.letter_case);
        } else if (piece.kind == EXPRESSION) {
            write_affine(out, rendering.facts.wrapped_tags[piece.index], frames, first_depth);
        } else if (piece.test != TEST_ANSWER) {
            bool holds = piece.test == TEST_CHOICE ? rendering.facts.holds[piece.index] != 0
                         : piece.test == TEST_FIRST
                             ? frames[piece.level + 1 - first_depth].repetition == 0
                             : frames[piece.level + 1 - first_depth].left == 1;
            if (holds != piece.inverted)
                frames.push_back(frame_of(piece.body, frame.repetition, 1, NO_PICKS));
        } else if (long long written = times_written(piece, rendering.facts.numbers); written > 0) {
            std::optional<std::string>& kept = rendering.sections[piece.body];
            if (piece.over_picks && may_keep && keeps(rendering, piece, written)) {
                std::stringbuf text;
                ScriptOut into(text);
                render_body(into, rendering, {piece.body, written, piece.index}, false);
                into.flush();
                kept = text.str();
            }
            if (piece.over_picks && kept) {
                out << *kept;
                continue;
            }
            bool counts = piece.repeats && !piece.inverted;
            if (piece.over_picks)
                pick_at[piece.index] = 0;
            frames.push_back(frame_of(piece.body, counts ? 0 : frame.repetition,
                                      counts ? written : 1,
                                      piece.over_picks ? piece.index : NO_PICKS));
        }
    }
}
