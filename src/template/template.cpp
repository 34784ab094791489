#include "template/template.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

enum PieceKind { TEXT, ANSWER, COUNTER, SECTION, PICK };

struct TemplatePiece {
    PieceKind kind = TEXT;
    // cppcheck-suppress unusedStructMember
    std::string text;         // TEXT
    std::size_t index = 0;    // the answer (ANSWER, SECTION, PICK) or the counter (COUNTER)
    std::size_t body = 0;     // SECTION: its pieces, in bodies_
    bool inverted = false;    // SECTION: {{^...}}, written when the answer is none or no
    bool repeats = false;     // SECTION: over a count or picks
    bool over_picks = false;  // SECTION: a repetition for each pick
    bool pick_name = false;   // PICK: the pick's name, not its value
};

ScriptTemplate::ScriptTemplate() = default;
ScriptTemplate::~ScriptTemplate() = default;
ScriptTemplate::ScriptTemplate(const ScriptTemplate& other) = default;
ScriptTemplate& ScriptTemplate::operator=(const ScriptTemplate& other) = default;

namespace {

// The decimal digits of all the numbers from `first` to `last` (first >= 1).
std::uint64_t digits_from_to(std::uint64_t first, std::uint64_t last)
{
    std::uint64_t total = 0;
    for (std::uint64_t low = 1, length = 1; low <= last; low *= 10, ++length) {
        std::uint64_t high = low * 10 - 1;
        std::uint64_t from = first > low ? first : low;
        std::uint64_t to = last < high ? last : high;
        if (from <= to)
            total += (to - from + 1) * length;
    }
    return total;
}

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
            for (std::size_t at = begin; at < line_end && !non_space_; ++at)
                non_space_ = !is_space(text_[at]);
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
        pieces.push_back({TEXT, "", 0, 0, false, false});
    pieces.back().text += text;
}

// A section the compiler is inside: its tag, and whether a count section
// holds it (somewhere above or itself), so that a counter has a value.
struct OpenSection {
    // cppcheck reads none of them, as they are read through open.back().
    const Token* token;  // cppcheck-suppress unusedStructMember
    std::size_t body;    // cppcheck-suppress unusedStructMember
    bool counted;        // cppcheck-suppress unusedStructMember
    std::size_t answer;  // cppcheck-suppress unusedStructMember
    bool inverted;       // cppcheck-suppress unusedStructMember
};

// The answer of a section refused: it stands over none.
constexpr std::size_t REFUSED = SIZE_MAX;

// Why the answer of `token` may not stand where it does (outside the
// sections that give it a value), or nothing.
std::optional<TemplateError> unguarded(const NameIndex& names, const Token& token,
                                       std::size_t answer, const std::vector<OpenSection>& open)
{
    const TemplateNames::Answer& named = names.of(answer);
    std::string name(token.value);
    if (!named.usable)
        return TemplateError{token.offset, "the answer '" + name + "' has a value only when " +
                                               named.unless +
                                               " (it has no default): no section can hold it"};
    for (const TemplateNames::Guard& guard : named.inside) {
        bool held = std::any_of(open.begin(), open.end(), [&](const OpenSection& section) {
            return section.answer == guard.answer && section.inverted != guard.yes;
        });
        if (!held) {
            std::string message = "the answer '" + name + "' has a value only when ";
            message.append(named.unless)
                .append(" (it has no default): use it inside {{")
                .append(guard.yes ? "#" : "^")
                .append(names.of(guard.answer).name)
                .append("}}");
            return TemplateError{token.offset, message};
        }
    }
    return std::nullopt;
}

// The innermost section over picks around, if any.
const OpenSection* innermost_picks(const NameIndex& names, const std::vector<OpenSection>& open)
{
    auto section = std::find_if(open.rbegin(), open.rend(), [&](const OpenSection& one) {
        return !one.inverted && one.answer != REFUSED && names.use(one.answer) == USE_PICKS;
    });
    return section == open.rend() ? nullptr : &*section;
}

std::optional<TemplateError> add_variable(const NameIndex& names, const Token& token, bool counted,
                                          const std::vector<OpenSection>& open,
                                          std::vector<TemplatePiece>& pieces)
{
    if (std::optional<std::size_t> counter = names.counter(token.value)) {
        if (!counted)
            return TemplateError{token.offset, "the counter '" + std::string(token.value) +
                                                   "' is used outside a repeated section"};
        pieces.push_back({COUNTER, "", *counter, 0, false, false});
        return std::nullopt;
    }
    if (std::optional<std::size_t> answer = names.answer(token.value)) {
        if (std::optional<TemplateError> error = unguarded(names, token, *answer, open))
            return error;
        if (names.use(*answer) == USE_PICKS)
            return TemplateError{token.offset, "the answer '" + std::string(token.value) +
                                                   "' holds several picks: stand a section "
                                                   "over it, and use {{value}} or {{name}} inside"};
        pieces.push_back({ANSWER, "", *answer, 0, false, false});
        return std::nullopt;
    }
    const OpenSection* picks = innermost_picks(names, open);
    if (picks != nullptr && (token.value == "value" || token.value == "name")) {
        pieces.push_back({PICK, "", picks->answer, 0, false, false, false, token.value == "name"});
        return std::nullopt;
    }
    return TemplateError{token.offset,
                         "the tag '" + std::string(token.value) + "' names no answer or counter"};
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
        return TemplateError{token.offset, "the section '" + name + "' stands over a choice"};
    if (use == USE_VALUE)
        return TemplateError{token.offset,
                             "the section '" + name +
                                 "' stands over something that is not a count, a yes-no or "
                                 "several picks"};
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

// The decimal digits (and minus signs) of all the whole numbers from `low`
// to `high`.
std::uint64_t digits_between(long long low, long long high)
{
    if (high < low)
        return 0;
    std::uint64_t total = 0;
    if (low < 0) {  // -1 ... low: the digits of 1 ... -low and a sign each
        long long negative_high = std::min(high, -1LL);
        auto count = static_cast<std::uint64_t>(negative_high - low + 1);
        total += count + digits_from_to(static_cast<std::uint64_t>(-negative_high),
                                        static_cast<std::uint64_t>(-low));
        low = 0;
    }
    if (low <= 0 && high >= 0) {
        total += 1;
        low = 1;
    }
    if (high >= low)
        total += digits_from_to(static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high));
    return total;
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
    compiled.bodies_.emplace_back().reserve(tokens.size());
    std::vector<OpenSection> open;  // innermost last
    std::vector<TemplateError> errors;
    for (const Token& token : tokens) {
        if (errors.size() == ERRORS_TOLD)
            break;
        if (token.removed || token.type == '!')
            continue;
        std::size_t body = open.empty() ? 0 : open.back().body;
        bool counted = !open.empty() && open.back().counted;
        std::optional<TemplateError> error;
        if (token.type == 't') {
            add_text_piece(compiled.bodies_[body], token.value);
        } else if (token.type == 'n') {
            error = add_variable(index, token, counted, open, compiled.bodies_[body]);
        } else if (token.type == '#' || token.type == '^') {
            std::optional<std::size_t> answer = index.answer(token.value);
            error = section_refused(index, token, answer);
            if (!error)
                error = unguarded(index, token, *answer, open);
            if (!error && index.use(*answer) == USE_PICKS &&
                std::any_of(open.begin(), open.end(),
                            [&](const OpenSection& one) { return one.answer == *answer; }))
                error = TemplateError{token.offset, "the section '" + std::string(token.value) +
                                                        "' stands inside itself"};
            // A section refused is still open, so that its end closes it and
            // what stands inside is checked as well.
            bool over_picks = !error && index.use(*answer) == USE_PICKS;
            bool repeats = !error && (index.use(*answer) == USE_COUNT || over_picks);
            bool inverted = token.type == '^';
            std::size_t inner = compiled.bodies_.size();
            if (!error)
                compiled.bodies_[body].push_back(
                    {SECTION, "", *answer, inner, inverted, repeats, over_picks && !inverted});
            compiled.bodies_.emplace_back();
            open.push_back({&token, inner, counted || (repeats && !inverted),
                            error ? REFUSED : *answer, inverted});
        } else if (token.type == '/') {
            if (open.empty() || token.value != open.back().token->value)
                error = TemplateError{token.offset, "'{{/" + std::string(token.value) +
                                                        "}}' closes no open section"};
            else
                open.pop_back();
        } else {
            error = refused_tag(token);
        }
        if (error)
            errors.push_back(*error);
    }
    if (!open.empty() && errors.size() < ERRORS_TOLD)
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

void ScriptTemplate::render(ScriptOut& out, const std::vector<std::string>& values,
                            const std::vector<long long>& numbers, const Picks& picks) const
{
    Rendering rendering{values, numbers, picks, std::vector<std::size_t>(values.size(), 0),
                        std::vector<std::optional<std::string>>(bodies_.size())};
    render_body(out, rendering, {0, 1, NO_PICKS}, true);
}

// Writes `start.body` `start.times` over (over the picks of `start.picks_of`,
// when it repeats over them). A section over picks is written the same
// wherever it stands, since everything in it is its own (its counters, its
// picks): one small enough is rendered once (`may_keep`) and then copied.
// NOLINTNEXTLINE(misc-no-recursion): a kept section is rendered keeping none, one level deep
void ScriptTemplate::render_body(ScriptOut& out, Rendering& rendering, const Start& start,
                                 bool may_keep) const
{
    constexpr std::uint64_t KEPT_BYTES = 1 << 16;
    // Each open body, where it stands, and the repetition its counters count
    // from; a stack, so that no depth of nesting can exhaust the program's.
    struct Frame {
        const std::vector<Piece>* pieces;
        std::size_t next;
        long long repetition;  // of the innermost count section around
        long long left;        // the repetitions of this body still to write
        std::size_t picks_of;  // the answer whose picks it repeats over, or NO_PICKS
    };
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
            out << rendering.values[piece.index];
        } else if (piece.kind == COUNTER) {
            out << first_values_[piece.index] + frame.repetition;
        } else if (piece.kind == PICK) {
            const Pick& pick = rendering.picks[piece.index][pick_at[piece.index]];
            out << (piece.pick_name ? pick.name : pick.value);
        } else if (long long written = times_written(piece, rendering.numbers); written > 0) {
            std::optional<std::string>& kept = rendering.sections[piece.body];
            if (piece.over_picks && !kept && may_keep &&
                size_from(piece.body, 1, written, rendering.values, rendering.numbers,
                          rendering.picks)
                        .bytes <= KEPT_BYTES) {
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

ContentSize ScriptTemplate::size(const std::vector<std::string>& values,
                                 const std::vector<long long>& numbers, const Picks& picks) const
{
    return size_from(0, 1, 1, values, numbers, picks);
}

ContentSize ScriptTemplate::size_from(std::size_t body, std::uint64_t each, long long repetitions,
                                      const std::vector<std::string>& values,
                                      const std::vector<long long>& numbers,
                                      const Picks& picks) const
{
    // The bytes of all the picks' values and names of each answer: a body
    // inside its section is written as often for each pick.
    std::vector<std::uint64_t> value_bytes(picks.size(), 0);
    std::vector<std::uint64_t> name_bytes(picks.size(), 0);
    for (std::size_t answer = 0; answer < picks.size(); ++answer)
        for (const Pick& pick : picks[answer]) {
            value_bytes[answer] = plus(value_bytes[answer], pick.value.size());
            name_bytes[answer] = plus(name_bytes[answer], pick.name.size());
        }
    // Each body with how often it is written in all (`each` times for each
    // of `repetitions` values of its counters: 1 and none outside every
    // count section).
    struct Part {
        std::size_t body;
        std::uint64_t each;
        long long repetitions;
    };
    ContentSize total;
    std::vector<Part> parts = {{body, each, repetitions}};
    while (!parts.empty()) {
        Part part = parts.back();
        parts.pop_back();
        auto written = times(part.each, static_cast<std::uint64_t>(part.repetitions));
        for (const Piece& piece : bodies_[part.body]) {
            if (piece.kind == TEXT) {
                total.bytes = plus(total.bytes, times(written, piece.text.size()));
                total.lines = plus(
                    total.lines, times(written, static_cast<std::uint64_t>(std::count(
                                                    piece.text.begin(), piece.text.end(), '\n'))));
            } else if (piece.kind == ANSWER) {
                total.bytes = plus(total.bytes, times(written, values[piece.index].size()));
            } else if (piece.kind == PICK) {
                // Past what 64 bits count it stays there, as every size does.
                std::uint64_t each_pick =
                    written == UINT64_MAX ? UINT64_MAX : written / picks[piece.index].size();
                total.bytes =
                    plus(total.bytes, times(each_pick, piece.pick_name ? name_bytes[piece.index]
                                                                       : value_bytes[piece.index]));
            } else if (piece.kind == COUNTER) {
                long long first = first_values_[piece.index];
                total.bytes =
                    plus(total.bytes,
                         times(part.each, digits_between(first, first + part.repetitions - 1)));
            } else if (long long repeated = times_written(piece, numbers); repeated > 0) {
                if (piece.repeats && !piece.inverted)
                    parts.push_back({piece.body, written, repeated});
                else
                    parts.push_back({piece.body, part.each, part.repetitions});
            }
        }
    }
    return total;
}

std::optional<std::string>
ScriptTemplate::counter_past_limit(const std::vector<long long>& numbers) const
{
    // Each body with the repetitions its counters count (1 outside every
    // count section): a counter's last value is its first and one less.
    struct Part {
        std::size_t body;
        long long repetitions;
    };
    std::vector<Part> parts = {{0, 1}};
    while (!parts.empty()) {
        Part part = parts.back();
        parts.pop_back();
        for (const Piece& piece : bodies_[part.body]) {
            if (piece.kind == COUNTER &&
                first_values_[piece.index] > INT_MAX - (part.repetitions - 1))
                return "the counter '" + counter_names_[piece.index] + "' would pass " +
                       std::to_string(INT_MAX) + " (from " +
                       std::to_string(first_values_[piece.index]) + ", " +
                       std::to_string(part.repetitions) + " times)";
            if (piece.kind != SECTION)
                continue;
            long long repeated = times_written(piece, numbers);
            if (repeated > 0)
                parts.push_back(
                    {piece.body, piece.repeats && !piece.inverted ? repeated : part.repetitions});
        }
    }
    return std::nullopt;
}
