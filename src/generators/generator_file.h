// Generator files: a user's generator written as TOML, its questions and its
// script template, read into the same description as a built-in generator.
// What the library's own files share of them.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The generator files (ending in .toml) of `folder`, in file-name order;
// none when the folder does not exist.
std::vector<std::string> generator_files_in(const std::string& folder);

// The same in the order the folder lists them, which is the file system's
// (the platform's).
std::vector<std::string> generator_files_listed(const std::string& folder);

// `one` and `other` name the same file or folder (the platform's).
bool same_file(const std::string& one, const std::string& other);

// Windows: `path`'s last part names one of the system's devices (CON, NUL,
// COM1, ...), which are in every folder.
bool names_a_device(const std::string& path);

// `name` is a generator's name: a-z, 0-9 and '-', starting with a letter,
// and no device's name on Windows (a generator file travels); so never a
// path of its own, and a file name on every system.
bool is_generator_name(const std::string& name);

// `name` (in small letters) is one that Windows keeps for a device: con,
// prn, aux, nul, com0 to com9, lpt0 to lpt9.
bool is_device_name(const std::string& name);

// A TOML basic string holding `text`, which holds no control character.
std::string toml_string(const std::string& text);

// A file's own text: line ends are LF, and a byte-order mark is no text.
std::string normalised(std::string text);

// What a file read whole may be: at most `limit` bytes, and what is said of
// a larger one or of a folder ("is a folder, not a generator file").
struct FileBounds {
    std::size_t limit;
    const char* too_large;
    const char* what;
    bool follow_links = true;  // a link at the file's name is followed (POSIX)
};

// No generator needs a larger file; a larger one is refused before it is read.
constexpr FileBounds GENERATOR_FILE = {1 << 20, "is larger than 1 MiB, more than a generator needs",
                                       "a generator file"};

// Reads the file at `path` (UTF-8) into `text` if it is a regular file
// within `bounds`, opened so that nothing else (a FIFO, a device) can hold
// the program up; otherwise says why it is not read, and sets `*missing`
// (when given) if there is no such file. The platform's.
std::optional<std::string> read_bounded_file(const std::string& path, std::string& text,
                                             const FileBounds& bounds, bool* missing = nullptr);

// The same for a generator file.
inline std::optional<std::string> read_generator_bytes(const std::string& path, std::string& text)
{
    return read_bounded_file(path, text, GENERATOR_FILE);
}
