// What the generator file's top reads of its questions.
#pragma once

#include <string>
#include <vector>

#include "generators/generator.h"
#include "toml_reader.h"

// What the template may be checked against once the questions are read:
// whether each answer's name was read, and the answers whose kind is not
// known (their uses are then checked once it is).
struct QuestionsRead {
    bool names_read = true;
    std::vector<std::string> kind_unknown = {};
};

// The file's [[question]] tables, each one's `when` once all are known.
QuestionsRead read_questions(Reader& reader, const toml::table& file, const std::string& failure,
                             std::vector<Question>& questions);
