// Where the answers of one generator are kept (the user's state folder),
// reading them and keeping new ones. Problems are returned, never printed.
#pragma once

#include <optional>
#include <string>

#include "generators/generator.h"
#include "kept/kept_answers.h"

// One generator's kept answers: where they go, found once, and what was
// read there.
struct KeptFile {
    std::string generator;                    // the generator's name
    std::string path = {};                    // "" when no folder is known for them
    std::string problem = {};                 // then why
    bool read = false;                        // the file has been looked at
    std::optional<KeptAnswers> answers = {};  // those read; nothing when none are kept
    std::string unusable = {};                // why a kept file there was not read, if one was not
};

// Where the answers of the generator `name` are kept; nothing is read yet.
KeptFile kept_file_of(const std::string& name);

// Reads the answers kept in `file` into `file.answers`. A kept file that is
// broken (not TOML, an unsafe text, too large, no regular file, in a
// folder another user may write) counts as none, and why is returned in one
// line.
std::optional<std::string> read_kept_answers(KeptFile& file);

// Keeps `now` as the generator's last answers, written whole or not at all,
// without the script's flush to disk, unless the file holds them already:
// the same answers read there, or (where it was not read) the very text
// they would be written as. Why they could not be kept, or nothing.
std::optional<std::string> keep_answers(KeptFile& file, const KeptAnswers& now);

// The generator with the answers of `kept` that still fit as the defaults
// of its questions.
Generator with_kept_defaults(const Generator& generator, const KeptAnswers& kept);
