// The generators there are: the built-in ones, then those read from
// generator files, and where those files are.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generators/generator.h"

// The generators, in menu order: the built-in ones, then those read from
// generator files (see load_user_generators()).
const std::vector<const Generator*>& generators();

// The built-in generators alone.
const std::vector<const Generator*>& built_in_generators();

// The generator named `name`, or nullptr.
const Generator* find_generator(const std::string& name);

// Adds a generator read from a file after those there are.
void add_user_generator(std::unique_ptr<Generator> generator);

// Reads the generator files of `folders` (the folders given on the command
// line, then the user's own folder) and adds them to generators(): all of
// them, or when `wanted` names a generator, only what it takes to find that
// one (none for a built-in). Reports each file read that is wrong on
// standard error and leaves it out; returns the names under which a broken
// file would have stood (its name, or the file's stem), so that naming one
// can be told from naming nothing. A folder named twice is read once.
std::vector<std::string> load_user_generators(const std::vector<std::string>& folders,
                                              const std::string& wanted = "");

// Why generator files cannot be read from `folder` ("'X' is not a folder"),
// or nothing.
std::optional<std::string> generator_folder_problem(const std::string& folder);

// The folder of the user's own generator files, the platform's: empty when
// it cannot be known.
std::string user_generator_folder();

// Why there is no such folder, when user_generator_folder() is empty ("HOME
// is not set").
std::string missing_generator_folder();

// Checks generator files for their authors; reports each problem on
// standard error. Returns 0 when every file is right, else 2.
int check_generator_files(const std::vector<std::string>& paths);

// The text of the generator file of `generator`, into `text`: for one read
// from a file, that file; for a built-in, its description written as a
// generator file that, saved under another name, writes its very bytes.
// Returns why it cannot be had, or nothing.
std::optional<std::string> generator_file_of(const Generator& generator, std::string& text);
