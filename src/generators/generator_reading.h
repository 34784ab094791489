// Generator files: a user's generator written as TOML, its questions and its
// script template, read into the same description as a built-in generator.
// What the library's own files share of them.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bounded_file.h"
#include "generators/generator.h"

// What is wrong with a generator file, and where.
struct FileProblem {
    std::string path;
    std::size_t line = 0;  // 0 when the whole file is meant
    std::size_t column = 0;
    std::string message;
    std::string generator = {};          // the generator's name, when the file got as far as it
    std::vector<std::string> more = {};  // the file's other problems, as text() says them

    // "PATH:LINE:COLUMN: MESSAGE".
    std::string text() const;
};

// Reads the generator file at `path` (UTF-8) into `generator`. `taken` holds
// the names already in use: a file may take none of them.
std::optional<FileProblem> read_generator_file(const std::string& path,
                                               const std::vector<std::string>& taken,
                                               std::unique_ptr<Generator>& generator);

// Reads a generator from the text of a file.
std::optional<FileProblem> read_generator_text(std::string text, const std::string& path,
                                               const std::vector<std::string>& taken,
                                               std::unique_ptr<Generator>& generator);

// The paths less those that name a file named before (one file given twice
// is one file).
std::vector<std::string> distinct_files(const std::vector<std::string>& paths);

// The last part of `path` without its extension.
std::string file_stem(const std::string& path);

// The name of the file at `path`, without its folder: "bad.toml".
std::string file_name(const std::string& path);

// The generator files (ending in .toml) of `folder`, in file-name order;
// none when the folder does not exist.
std::vector<std::string> generator_files_in(const std::string& folder);

// The same in the order the folder lists them, which is the file system's
// (the platform's).
std::vector<std::string> generator_files_listed(const std::string& folder);

// `one` and `other` name the same file or folder (the platform's).
bool same_file(const std::string& one, const std::string& other);

// No generator needs a larger file; a larger one is refused before it is read.
constexpr FileBounds GENERATOR_FILE = {1 << 20, "is larger than 1 MiB, more than a generator needs",
                                       "a generator file"};

// Reads a generator file (UTF-8) into `text`; why not, or nothing.
inline std::optional<std::string> read_generator_bytes(const std::string& path, std::string& text)
{
    return read_bounded_file(path, text, GENERATOR_FILE);
}
