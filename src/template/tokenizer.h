// A template's text read as a Mustache parser reads it: texts and tags,
// with the lines that hold nothing but white space and tags other than
// variables (standalone lines) taken out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "template/template.h"

// One token of the template, as a Mustache parser reads it: the text of one
// line between tags (its line end included), or a tag.
struct Token {
    char type;  // 't' text, 'n' variable, '#' section, '^' inverted one, '/' a section's
                // end, '!' comment, or the refused '>', '=', '$' and '<'
    std::string_view value;  // into the template's text, which outlives the tokens
    std::size_t offset;
    bool removed = false;
};

// Jinja's statements ({% if A %} ... {% endif %}) and comments ({# ... #})
// are no part of a template, though Mustache would write them as text: the
// one that starts in the text token `token` of `text`, refused with the form
// to write instead, or nothing.
std::optional<TemplateError> foreign_statement(const std::string& text, const Token& token);

// The tokens of `text`, which must outlive them, or why there are none (a
// tag left open).
std::optional<TemplateError> tokenize(const std::string& text, std::vector<Token>& tokens);
