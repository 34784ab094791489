// What may name a generator: its command, its file's stem, its kept
// answers' file.
#pragma once

#include <string>

// `name` is a generator's name: a-z, 0-9 and '-', starting with a letter,
// and no device's name on Windows (a generator file travels); so never a
// path of its own, and a file name on every system.
bool is_generator_name(const std::string& name);
