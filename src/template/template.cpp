#include "template/template.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// One token of the template, as a Mustache parser reads it: the text of one
// line between tags (its line end included), or a tag.
struct Token {
    char type;  // 't' text, 'n' variable, '#' section, '/' its end, '!' comment, or the
                // refused '^', '>' and '='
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
        char type = inside < text_.size() && std::strchr("#^/>{&=!", text_[inside]) != nullptr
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
    bool is_count(std::size_t answer) const { return names_.answers[answer].is_count; }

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

void add_text_piece(std::vector<ScriptTemplate::Piece>& pieces, std::string_view text)
{
    if (pieces.empty() || pieces.back().kind != ScriptTemplate::TEXT)
        pieces.push_back({ScriptTemplate::TEXT, "", 0, 0});
    pieces.back().text += text;
}

std::optional<TemplateError> add_variable(const NameIndex& names, const Token& token,
                                          bool in_section,
                                          std::vector<ScriptTemplate::Piece>& pieces)
{
    if (std::optional<std::size_t> counter = names.counter(token.value)) {
        if (!in_section)
            return TemplateError{token.offset, "the counter '" + std::string(token.value) +
                                                   "' is used outside a repeated section"};
        pieces.push_back({ScriptTemplate::COUNTER, "", *counter, 0});
        return std::nullopt;
    }
    if (std::optional<std::size_t> answer = names.answer(token.value)) {
        pieces.push_back({ScriptTemplate::ANSWER, "", *answer, 0});
        return std::nullopt;
    }
    return TemplateError{token.offset,
                         "the tag '" + std::string(token.value) + "' names no answer or counter"};
}

std::optional<TemplateError> open_section(const NameIndex& names, const Token& token,
                                          bool in_section,
                                          std::vector<ScriptTemplate::Piece>& pieces,
                                          std::size_t body)
{
    if (in_section)
        return TemplateError{token.offset, "a repeated section cannot stand inside another"};
    std::optional<std::size_t> answer = names.answer(token.value);
    if (!answer || !names.is_count(*answer))
        return TemplateError{token.offset, "the section '" + std::string(token.value) +
                                               "' repeats over something that is not a count"};
    pieces.push_back({ScriptTemplate::SECTION, std::string(token.value), *answer, body});
    return std::nullopt;
}

std::optional<TemplateError> refused_tag(const Token& token)
{
    const char* what = token.type == '^'   ? "an inverted section"
                       : token.type == '>' ? "a partial"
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

void write_piece(ScriptOut& out, const ScriptTemplate::Piece& piece,
                 const std::vector<std::string>& values, const std::vector<long long>& counters)
{
    if (piece.kind == ScriptTemplate::TEXT)
        out << piece.text;
    else if (piece.kind == ScriptTemplate::ANSWER)
        out << values[piece.index];
    else
        out << counters[piece.index];
}

}  // namespace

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

std::optional<TemplateError> ScriptTemplate::compile(const std::string& text,
                                                     const TemplateNames& names,
                                                     ScriptTemplate& compiled)
{
    std::vector<Token> tokens;
    tokens.reserve(text.size() / 32 + 16);  // a line or a tag each: most of them, without a count
    if (std::optional<TemplateError> error = Tokenizer(text).run(tokens))
        return error;
    compiled = ScriptTemplate{};
    NameIndex index(names);
    for (const TemplateNames::Counter& counter : names.counters)
        compiled.first_values_.push_back(counter.first);
    compiled.pieces_.reserve(tokens.size());
    std::vector<Piece>* pieces = &compiled.pieces_;
    const Token* open = nullptr;
    for (const Token& token : tokens) {
        std::optional<TemplateError> error;
        if (token.removed || token.type == '!')
            continue;
        if (token.type == 't') {
            add_text_piece(*pieces, token.value);
        } else if (token.type == 'n') {
            error = add_variable(index, token, open != nullptr, *pieces);
        } else if (token.type == '#') {
            error = open_section(index, token, open != nullptr, *pieces, compiled.sections_.size());
            if (!error) {
                open = &token;
                pieces = &compiled.sections_.emplace_back();
            }
        } else if (token.type == '/') {
            if (open == nullptr || token.value != open->value)
                return TemplateError{token.offset, "'{{/" + std::string(token.value) +
                                                       "}}' closes no open section"};
            open = nullptr;
            pieces = &compiled.pieces_;
        } else {
            error = refused_tag(token);
        }
        if (error)
            return error;
    }
    if (open != nullptr)
        return TemplateError{open->offset,
                             "the section '" + std::string(open->value) + "' is left open"};
    return std::nullopt;
}

void ScriptTemplate::render(ScriptOut& out, const std::vector<std::string>& values,
                            const std::vector<long long>& counts) const
{
    std::vector<long long> counters;
    for (const Piece& piece : pieces_) {
        if (piece.kind != SECTION) {
            write_piece(out, piece, values, counters);
            continue;
        }
        counters = first_values_;  // each section counts from the first values
        for (long long k = 0; k < counts[piece.index] && out; ++k) {
            for (const Piece& inner : sections_[piece.body])
                write_piece(out, inner, values, counters);
            std::for_each(counters.begin(), counters.end(), [](long long& counter) { ++counter; });
        }
    }
}

ScriptSize ScriptTemplate::size(const std::vector<std::string>& values,
                                const std::vector<long long>& counts) const
{
    ScriptSize size;
    auto add_fixed = [&](const Piece& piece, std::uint64_t times) {
        if (piece.kind == TEXT) {
            size.bytes += times * piece.text.size();
            size.lines += times * static_cast<std::uint64_t>(
                                      std::count(piece.text.begin(), piece.text.end(), '\n'));
        } else if (piece.kind == ANSWER) {
            size.bytes += times * values[piece.index].size();
        }
    };
    for (const Piece& piece : pieces_) {
        if (piece.kind != SECTION) {
            add_fixed(piece, 1);
            continue;
        }
        long long repetitions = std::max(counts[piece.index], 0LL);
        for (const Piece& inner : sections_[piece.body]) {
            add_fixed(inner, static_cast<std::uint64_t>(repetitions));
            if (inner.kind == COUNTER) {
                long long first = first_values_[inner.index];
                size.bytes += digits_between(first, first + repetitions - 1);
            }
        }
    }
    return size;
}
