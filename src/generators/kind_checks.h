// The checks of each kind's answers (answers.cpp), for the kinds' table.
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
std::optional<std::string> check_yes_no(const Question& question, const std::string& text,
                                        Answer& answer);
