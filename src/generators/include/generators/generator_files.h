// Generator files for the command line: where the user's own are, a folder's
// fitness, their check for authors, and a generator written as a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generators/generator.h"

// Why generator files cannot be read from `folder` ("'X' is not a folder"),
// or nothing.
std::optional<std::string> generator_folder_problem(const std::string& folder);

// The folder of the user's own generator files, the platform's: empty when
// it cannot be known.
std::string user_generator_folder();

// Why there is no such folder, when user_generator_folder() is empty ("HOME
// is not set").
std::string missing_generator_folder();

// Checks generator files for their authors: every problem of each, one
// line each, none when every file is right; and what may not be meant in
// the files that are (a warning each).
struct FileCheck {
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
};
FileCheck generator_file_problems(const std::vector<std::string>& paths);

// A starter generator file named `name` (a generator's name): a key, a
// count and a short template, with comments that say what each part does.
// It passes the check and writes a script with its defaults.
std::string starter_generator_file(const std::string& name);

// The text of the generator file of `generator`, into `text`: for one read
// from a file, that file; for a built-in, its description written as a
// generator file that, saved under another name, writes its very bytes.
// Returns why it cannot be had, or nothing.
std::optional<std::string> generator_file_of(const Generator& generator, std::string& text);
