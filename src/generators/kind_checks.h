// The checks of each kind's answers, for the kinds' table.
#pragma once

#include <optional>
#include <string>

#include "generators/generator.h"

std::optional<std::string> check_key(const Question& question, const std::string& text,
                                     Answer& answer);
std::optional<std::string> check_number(const Question& question, const std::string& text,
                                        Answer& answer);
std::optional<std::string> check_name(const Question& question, const std::string& text,
                                      Answer& answer);
std::optional<std::string> check_choice(const Question& question, const std::string& text,
                                        Answer& answer);
// What a number or count question takes: "a whole number from 1 to 9".
std::string number_range(const Question& question);

// What the help says of a number or count question: the bounds it sets
// ("from 1 to 9", "at least 1"), "not 0" where none but 0 is refused, or "".
std::string number_help(const Question& question);

std::optional<std::string> check_decimal(const Question& question, const std::string& text,
                                         Answer& answer);
std::optional<std::string> check_text(const Question& question, const std::string& text,
                                      Answer& answer);

// The bounds a decimal question sets, "from -1.5 to 2.0", or "" for none.
std::string decimal_bounds(const Question& question);

std::optional<std::string> check_yes_no(const Question& question, const std::string& text,
                                        Answer& answer);
