// Each kind's own keys as --show writes them read back as the same question:
// the kinds' table reads and writes them through one descriptor.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "generator_reading.h"
#include "generators/generator_files.h"

namespace {

// A question of every kind, each with the keys its kind takes set away from
// what they are unless said.
const char* const EVERY_KIND = R"(name = "every"
title = "for every kind"
summary = "one of each"
template = """
{{K}} {{N}} {{M}} {{C}} {{Y}} {{D}} {{T}}{{#P}} {{value}}{{/P}}
{{#W}}{{/W}}"""

[[question]]
answer = "K"
kind = "key"
text = "key?"

[[question]]
answer = "N"
kind = "number"
min = -5
max = 70
zero = false
text = "number?"

[[question]]
answer = "M"
kind = "name"
max = 20
chars = "A-Z_"
text = "name?"

[[question]]
answer = "W"
kind = "count"
min = 0
max = 9
text = "count?"

[[question]]
answer = "C"
kind = "choice"
choices = [{ name = "pistol", value = 22 }, { name = "uzi", value = "U \"28\"" }]
text = "choice?"

[[question]]
answer = "P"
kind = "choice"
multiple = true
min = 1
max = 2
choices = [{ name = "siren", value = 1 }, { name = "lights", value = -2 }, { name = "horn", value = "h" }]
text = "picks?"

[[question]]
answer = "Y"
kind = "yes-no"
text = "yes?"

[[question]]
answer = "D"
kind = "decimal"
min = -1.5
max = 250
places = 2
text = "decimal?"

[[question]]
answer = "T"
kind = "text"
max = 300
chars = " -~"
text = "text?"
)";

std::unique_ptr<Generator> read(const std::string& text)
{
    std::unique_ptr<Generator> generator;
    std::optional<FileProblem> problem = read_generator_text(text, "every.toml", {}, generator);
    EXPECT_FALSE(problem) << (problem ? problem->text() : "") << "\n" << text;
    return generator;
}

TEST(KindKeys, WhatShowWritesReadsBackAsTheSameQuestions)
{
    std::unique_ptr<Generator> first = read(EVERY_KIND);
    ASSERT_TRUE(first);
    first->source.clear();  // written from its description, as a built-in is
    std::string written;
    ASSERT_FALSE(generator_file_of(*first, written));
    std::unique_ptr<Generator> again = read(written);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->questions.size(), first->questions.size());
    for (std::size_t index = 0; index < first->questions.size(); ++index) {
        const Question& one = first->questions[index];
        const Question& other = again->questions[index];
        SCOPED_TRACE(one.answer);
        EXPECT_EQ(other.kind, one.kind);
        EXPECT_EQ(other.min, one.min);
        EXPECT_EQ(other.max, one.max);
        EXPECT_EQ(other.takes_zero, one.takes_zero);
        EXPECT_EQ(other.max_bytes, one.max_bytes);
        EXPECT_EQ(other.chars_text, one.chars_text);
        EXPECT_EQ(other.chars, one.chars);
        EXPECT_EQ(other.decimal_min, one.decimal_min);
        EXPECT_EQ(other.decimal_max, one.decimal_max);
        EXPECT_EQ(other.places, one.places);
        EXPECT_EQ(other.multiple, one.multiple);
        ASSERT_EQ(other.choices.size(), one.choices.size());
        for (std::size_t choice = 0; choice < one.choices.size(); ++choice) {
            EXPECT_EQ(other.choices[choice].name, one.choices[choice].name);
            EXPECT_EQ(other.choices[choice].value, one.choices[choice].value);
        }
    }
    // What was set is there to be read back, not the defaults again.
    EXPECT_EQ(first->questions[1].min, -5);
    EXPECT_FALSE(first->questions[1].takes_zero);
    EXPECT_EQ(first->questions[2].max_bytes, 20u);
    EXPECT_EQ(first->questions[3].min, 0);
    EXPECT_EQ(first->questions[4].choices[1].value, "U \"28\"");
    EXPECT_EQ(first->questions[5].max, 2);
    EXPECT_EQ(first->questions[7].places, 2);
    EXPECT_EQ(first->questions[8].max_bytes, 300u);
}

}  // namespace
