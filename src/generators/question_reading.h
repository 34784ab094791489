// What the generator file's top reads of its questions.
#pragma once

#include <string>
#include <vector>

#include "generators/generator.h"
#include "toml_reader.h"

// The file's [[question]] tables, each one's `when` once all are known.
void read_questions(Reader& reader, const toml::table& file, const std::string& failure,
                    std::vector<Question>& questions);
