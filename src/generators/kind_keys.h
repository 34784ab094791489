// Each kind's own keys in a generator file: read into a question from its
// table, and written back as a file has them (--show). The kinds' table
// points at these.
#pragma once

#include <string>

#include "generators/generator.h"

struct QuestionKeys;

void read_no_keys(QuestionKeys& keys, Question& question);
void read_number_keys(QuestionKeys& keys, Question& question);
void read_count_keys(QuestionKeys& keys, Question& question);
void read_name_keys(QuestionKeys& keys, Question& question);
void read_text_keys(QuestionKeys& keys, Question& question);
void read_choice_keys(QuestionKeys& keys, Question& question);
void read_decimal_keys(QuestionKeys& keys, Question& question);

void write_no_keys(const Question& question, std::string& file);
void write_number_keys(const Question& question, std::string& file);
void write_count_keys(const Question& question, std::string& file);
void write_name_keys(const Question& question, std::string& file);
void write_text_keys(const Question& question, std::string& file);
void write_choice_keys(const Question& question, std::string& file);
void write_decimal_keys(const Question& question, std::string& file);
