// The generators there are: the built-in ones, then those read from
// generator files.
#pragma once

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

// Reads the generator files of `folders` (the folders given on the command
// line, then the user's own folder) and adds them to generators(): all of
// them, or when `wanted` names a generator, only what it takes to find that
// one (none for a built-in). Leaves out each file read that is wrong,
// returning its problem, and the names under which it would have stood (its
// name, or the file's stem), so that naming one can be told from naming
// nothing. A folder named twice is read once.
struct LoadedFiles {
    std::vector<std::string> problems;  // one line each, "PATH:LINE:COLUMN: MESSAGE"
    std::vector<std::string> broken;    // the names of the broken files
    std::vector<std::string> left_out;  // their file names, without their folders
};
LoadedFiles load_user_generators(const std::vector<std::string>& folders,
                                 const std::string& wanted = "");

// The names of `generators`, in their order.
std::vector<std::string> generator_names(const std::vector<const Generator*>& generators);
