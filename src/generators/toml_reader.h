// Reading a generator file's TOML: typed values with their places in the
// file, and its problems in the order they are found; the keys its tables
// take, each list once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "base/slips.h"
#include "base/visible_text.h"
#include "generator_reading.h"
#include "generators/decimal.h"

using Position = toml::source_position;

// The keys of a generator file's own table, of a question's beside its
// kind's own (answer_kinds()), and of a choice's.
constexpr std::array<std::string_view, 8> FILE_KEYS = {
    "name", "title", "summary", "failure", "counters", "template", "output", "question"};
constexpr std::array<std::string_view, 6> QUESTION_KEYS = {"answer",  "kind",    "text",
                                                           "default", "failure", "when"};
constexpr std::array<std::string_view, 2> CHOICE_KEYS = {"name", "value"};

// Whether a generator file takes the key in some table.
using KeyTest = bool (*)(const std::string& key);

// A name an answer, a choice or a counter may take: a letter, then letters,
// digits, '-' and '_'.
inline bool is_tag_name(const std::string& name)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !name.empty() && letter(name[0]) && std::all_of(name.begin(), name.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// A file's problems beyond these are not told: it has enough to mend.
constexpr std::size_t PROBLEMS_TOLD = 30;

// Reads one file's table, keeping its problems in the order they are found.
// A part with a problem is not checked further (a missing name is not also
// a name that is not valid); the other parts are.
class Reader {
public:
    // `is_file_key`: whether a key is one the file takes in some table, which
    // is never taken for a slip.
    Reader(const std::string& path, const std::string& text, KeyTest is_file_key)
        : path_(path), text_(text), is_file_key_(is_file_key)
    {
    }

    std::vector<FileProblem> problems;
    void fail(const Position& at, const std::string& message)
    {
        if (problems.size() < PROBLEMS_TOLD)
            problems.push_back(FileProblem{path_, at.line, at.column, message});
        else if (problems.size() == PROBLEMS_TOLD)
            problems.push_back(FileProblem{path_, 0, 0, "has more problems than these"});
    }
    bool failed() const { return !problems.empty(); }
    // Where the problems stand now, and whether any came since.
    std::size_t mark() const { return problems.size(); }
    bool failed_since(std::size_t mark) const { return problems.size() > mark; }

    // Each key of `table` that is not `allowed`, in the order of the file;
    // one that is a slip for an allowed key the table lacks says which.
    void only_keys(const toml::table& table, const std::vector<std::string_view>& allowed,
                   const std::string& where)
    {
        std::vector<std::pair<Position, std::string>> unknown;
        for (auto&& [key, node] : table)
            if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end() &&
                !slips_told_.contains({&table, std::string(key.str())}))
                unknown.emplace_back(key.source().begin, std::string(key.str()));
        std::sort(unknown.begin(), unknown.end(), [](const auto& one, const auto& other) {
            return std::pair(one.first.line, one.first.column) <
                   std::pair(other.first.line, other.first.column);
        });
        std::vector<std::string_view> lacked;
        std::copy_if(allowed.begin(), allowed.end(), std::back_inserter(lacked),
                     [&](std::string_view key) { return table.get(key) == nullptr; });
        for (const auto& [at, key] : unknown) {
            std::string message = "unknown key '";
            message.append(key).append("'").append(where);
            if (std::optional<std::size_t> slip = likely_slip(key, lacked)) {
                message.append(": did you mean ").append(lacked[*slip]).append("?");
                lacks_told_.insert({&table, std::string(lacked[*slip])});
            }
            fail(at, message);
        }
    }

    // A key the table must have is not there: a key of the table that is
    // none of the file's and a slip for it is told as such, once, rather
    // than as an unknown key and a missing one.
    void missing(const toml::table& table, std::string_view wanted, const Position& owner)
    {
        if (!lacks_told_.insert({&table, std::string(wanted)}).second)
            return;  // told with the slip for it
        for (auto&& [key, node] : table) {
            std::string name(key.str());
            if (is_file_key_(name) || slips_told_.contains({&table, name}) ||
                !likely_slip(name, {wanted}))
                continue;
            slips_told_.insert({&table, name});
            fail(key.source().begin,
                 "unknown key '" + name + "': did you mean " + std::string(wanted) + "?");
            return;
        }
        fail(owner, "'" + std::string(wanted) + "' is missing");
    }

    // A string at `key`; `required` ones must be there.
    std::string text(const toml::table& table, const char* key, bool required,
                     const Position& owner, bool lines_allowed = false)
    {
        const toml::node* node = table.get(key);
        if (node == nullptr) {
            if (required)
                missing(table, key, owner);
            return "";
        }
        const toml::value<std::string>* value = node->as_string();
        if (value == nullptr) {
            fail(node->source().begin, std::string("'") + key + "' must be a string");
            return "";
        }
        if (std::optional<std::string> unsafe = unsafe_text_problem(value->get(), lines_allowed))
            fail(string_position(*node, first_unsafe_offset(value->get(), lines_allowed)),
                 std::string("'") + key + "' " + *unsafe);
        return value->get();
    }

    // A whole number at `key` from `low` to `high`, if there is one.
    std::optional<long long> number(const toml::table& table, const char* key, long long low,
                                    long long high)
    {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return std::nullopt;
        const toml::value<std::int64_t>* value = node->as_integer();
        if (value == nullptr || value->get() < low || value->get() > high) {
            fail(node->source().begin, std::string("'") + key + "' must be a whole number from " +
                                           std::to_string(low) + " to " + std::to_string(high));
            return std::nullopt;
        }
        return value->get();
    }

    // The boolean at `key`, or nothing (then said, where it is no boolean).
    std::optional<bool> boolean(const toml::table& table, const char* key)
    {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return std::nullopt;
        if (node->as_boolean() == nullptr) {
            fail(node->source().begin, std::string("'") + key + "' must be true or false");
            return std::nullopt;
        }
        return node->as_boolean()->get();
    }

    // Where the byte `offset` of a string's value stands in the file: the
    // string is walked from its opening quote through its escapes, line ends
    // and line-ending backslashes, columns counted in characters as the
    // parser counts them.
    Position string_position(const toml::node& node, std::size_t offset) const
    {
        Position here = node.source().begin;
        std::size_t at = offset_of(here);
        bool literal = text_[at] == '\'';
        bool multi = text_.compare(at, 3, literal ? "\'\'\'" : "\"\"\"") == 0;
        auto step = [&](std::size_t bytes) {
            for (; bytes > 0 && at < text_.size(); --bytes, ++at) {
                if (text_[at] == '\n')
                    here = {static_cast<toml::source_index>(here.line + 1), 1};
                else if (!is_utf8_continuation(static_cast<unsigned char>(text_[at])))
                    ++here.column;
            }
        };
        step(multi ? 3 : 1);
        if (multi && at < text_.size() && text_[at] == '\n')
            step(1);  // the line end after the opening quotes is no part of it
        auto line_ending_backslash = [&] {
            return !literal && multi && at + 1 < text_.size() && text_[at] == '\\' &&
                   is_blank_or_line_end(text_[at + 1]);
        };
        for (std::size_t value = 0;
             at < text_.size() && (value < offset || line_ending_backslash());) {
            if (literal || text_[at] != '\\' || at + 1 >= text_.size()) {
                step(1);
                ++value;
            } else if (line_ending_backslash()) {
                step(1);  // a line-ending backslash takes the white space after it
                while (at < text_.size() && is_blank_or_line_end(text_[at]))
                    step(1);
            } else {
                value += escape_length(at);
                step(text_[at + 1] == 'u' ? 6 : text_[at + 1] == 'U' ? 10 : 2);
            }
        }
        return here;
    }

    // The float `node` as the decimal it was written as, in plain digits
    // ("1e-4" is "0.0001", "100_000.0" is "100000.0"); what is said when the
    // float's value is not that decimal (more digits than a double holds),
    // and "" returned.
    std::string written_float(const toml::node& node, double value, const std::string& what)
    {
        std::size_t at = offset_of(node.source().begin);
        std::size_t end = at;
        while (end < text_.size() && std::strchr("0123456789+-._eE", text_[end]) != nullptr)
            ++end;
        std::string written = plain_decimal(text_.substr(at, end - at));
        std::array<char, 512> digits{};
        auto [last, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                           std::chars_format::fixed);
        std::string held = error == std::errc() ? std::string(digits.data(), last) : "";
        if (!written.empty() && !held.empty() &&
            trimmed_decimal(written) != trimmed_decimal(held)) {
            std::string literal = text_.substr(at, end - at);
            fail(node.source().begin, what + " " + literal +
                                          " is more exact than a TOML number holds (it would be " +
                                          shortest_decimal(held).value_or(trimmed_decimal(held)) +
                                          "): write it as a text, \"" + literal + "\"");
            return "";
        }
        return written.empty() ? held : written;
    }

private:
    // Plain digits without the zeros that say nothing: "007.250" is "7.25",
    // "-0.0" is "0".
    static std::string trimmed_decimal(std::string text)
    {
        bool negative = !text.empty() && text[0] == '-';
        if (negative)
            text.erase(0, 1);
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
        if (text.empty() || text[0] == '.')
            text.insert(0, "0");
        return negative && text != "0" ? "-" + text : text;
    }

    // A TOML float's text in plain digits, its exponent worked in; "" for
    // what is no such text (inf, nan).
    static std::string plain_decimal(std::string text)
    {
        text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
        std::string sign;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            sign = text[0] == '-' ? "-" : "";
            text.erase(0, 1);
        }
        std::size_t e = text.find_first_of("eE");
        long long exponent = 0;
        if (e != std::string::npos) {
            std::string power = text.substr(e + 1);
            auto [end, error] = std::from_chars(power.data() + (power[0] == '+' ? 1 : 0),
                                                power.data() + power.size(), exponent);
            if (error != std::errc() || end != power.data() + power.size() || exponent > 64 ||
                exponent < -64)
                return "";  // past what a decimal answer holds, whatever its digits
            text.resize(e);
        }
        std::size_t point = text.find('.');
        std::string digits = text;
        long long whole = static_cast<long long>(text.size());
        if (point != std::string::npos) {
            digits.erase(point, 1);
            whole = static_cast<long long>(point);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return "";
        whole += exponent;
        if (whole <= 0)
            return sign + "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
        if (whole >= static_cast<long long>(digits.size()))
            return sign + digits +
                   std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
        return sign + digits.substr(0, static_cast<std::size_t>(whole)) + "." +
               digits.substr(static_cast<std::size_t>(whole));
    }

    std::size_t offset_of(const Position& position) const
    {
        std::size_t at = 0;
        for (toml::source_index line = 1; line < position.line && at < text_.size(); ++line)
            at = text_.find('\n', at) + 1;
        return std::min(text_.size(), at + position.column - 1);
    }

    static bool is_blank_or_line_end(char c) { return c == ' ' || c == '\t' || c == '\n'; }

    // How many bytes of the value the escape at `at` stands for.
    std::size_t escape_length(std::size_t at) const
    {
        char kind = text_[at + 1];
        if (kind != 'u' && kind != 'U')
            return 1;
        unsigned long code =
            std::strtoul(text_.substr(at + 2, kind == 'u' ? 4 : 8).c_str(), nullptr, 16);
        return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }

    const std::string& path_;
    const std::string& text_;
    KeyTest is_file_key_;
    // The keys told as slips for a missing key, and the keys told missing
    // (or told as slipped), by their table.
    std::set<std::pair<const toml::table*, std::string>> slips_told_;
    std::set<std::pair<const toml::table*, std::string>> lacks_told_;
};

// A question's table as its kind's own keys are read from it: where its
// problems go, and where the question stands.
struct QuestionKeys {
    Reader& reader;
    const toml::table& table;
    Position at;
};
