#include "tokenizer.h"

#include <cstring>

#include "base/visible_text.h"

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The bytes of the white space beyond ASCII that starts at `at` (what a
// JavaScript pattern's \s takes: U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000 and U+FEFF), or 0.
std::size_t unicode_space_length(std::string_view text, std::size_t at)
{
    if (static_cast<unsigned char>(text[at]) < 0x80)
        return 0;
    unsigned code = 0;
    std::size_t length = utf8_character_at(text, at, code);
    bool space = code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) ||
                 code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F ||
                 code == 0x3000 || code == 0xFEFF;
    return space ? length : 0;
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
            for (std::size_t at = begin; at < line_end && !non_space_; ++at) {
                if (std::size_t length = unicode_space_length(text_, at); length > 0)
                    at += length - 1;
                else
                    non_space_ = !is_space(text_[at]);
            }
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

}  // namespace

namespace {

// The first word of `statement` and the one after it ("if", "ARMOUR").
void first_words(std::string_view statement, std::string& first, std::string& second)
{
    auto word_at = [&](std::size_t& at) {
        while (at < statement.size() && is_space(statement[at]))
            ++at;
        std::size_t start = at;
        while (at < statement.size() && !is_space(statement[at]))
            ++at;
        return std::string(statement.substr(start, at - start));
    };
    std::size_t at = 0;
    first = word_at(at);
    second = word_at(at);
    if (first == "for") {  // for W in WEAPONS: the list
        std::string in = word_at(at);
        second = in == "in" ? word_at(at) : "";
    }
}

// {% endif %}, {% else %}: the end or the middle of a statement said at its start.
bool ends_a_statement(std::string_view statement)
{
    std::string first;
    std::string second;
    first_words(statement, first, second);
    return first.rfind("end", 0) == 0 || first == "else" || first == "elif";
}

// What a Jinja statement is written as here.
std::string statement_instead(std::string_view statement)
{
    std::string first;
    std::string name;
    first_words(statement, first, name);
    bool named = !name.empty() && name.find_first_of("(){}%|\"'") == std::string::npos;
    if ((first == "if" || first == "for") && named)
        return "write a section, {{#" + name + "}} ... {{/" + name + "}}";
    if (first == "if" || first == "for")
        return "write a section, {{#ANSWER}} ... {{/ANSWER}}";
    return "a section ({{#ANSWER}} ... {{/ANSWER}}) writes its text only when the answer asks "
           "for it";
}

}  // namespace

std::optional<TemplateError> foreign_statement(const std::string& text, const Token& token)
{
    for (std::size_t at = token.value.find('{'); at != std::string_view::npos;
         at = token.value.find('{', at + 1)) {
        if (at + 1 >= token.value.size() ||
            (token.value[at + 1] != '%' && token.value[at + 1] != '#'))
            continue;
        bool comment = token.value[at + 1] == '#';
        std::size_t start = token.offset + at;
        std::size_t end = text.find(comment ? "#}" : "%}", start + 2);
        if (end == std::string::npos)
            continue;
        std::string_view inside = std::string_view(text).substr(start + 2, end - start - 2);
        if (inside.find('\n') != std::string_view::npos && !comment)
            continue;  // a statement stands on one line
        if (!comment && ends_a_statement(inside))
            continue;  // said with the statement it ends
        if (comment)
            return TemplateError{start, "'{# ... #}' is a Jinja comment, which a template takes "
                                        "as text: write {{! ... }}"};
        std::string shown(inside.substr(0, std::min<std::size_t>(inside.size(), 40)));
        return TemplateError{start, "'{%" + shown +
                                        "%}' is a Jinja statement, which a template "
                                        "takes as text: " +
                                        statement_instead(inside)};
    }
    return std::nullopt;
}

std::optional<TemplateError> tokenize(const std::string& text, std::vector<Token>& tokens)
{
    return Tokenizer(text).run(tokens);
}
