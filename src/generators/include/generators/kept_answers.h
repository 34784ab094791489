// The last answers given to each generator, kept in the user's state folder
// so that a later run can take them again (--again) or offer them as the
// defaults of its questions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generators/answers.h"
#include "generators/generator.h"

// The TOML type of a kept value.
enum KeptType { KEPT_INTEGER, KEPT_BOOLEAN, KEPT_TEXT, KEPT_LIST };

// One kept answer: its name, its value as it would be typed (a list's
// items with commas between), and its type.
struct KeptAnswer {
    std::string name;
    std::string text;
    KeptType type = KEPT_TEXT;
    bool one_pick_each = true;  // of a list: no item holds a comma
};

// The answers of a kept file, and its text (its line ends LF), which a run
// that keeps the same answers need not write again.
struct KeptAnswers {
    std::vector<KeptAnswer> answers;
    std::string file;
};

// The file the answers of the generator `name` are kept in; empty, with
// why in `problem`, when there is no folder for them.
std::string kept_answers_path(const std::string& name, std::string& problem);

// The kept file's text for the answers to the questions asked: keys as
// given (an id, or a name), numbers, names, choices by name, yes and no as
// booleans. An answer that could not be shown safely is left out.
std::string kept_answers_text(const Generator& generator, const Answers& answers);

// Reads a kept file's text; why it is broken, or nothing.
std::optional<std::string> parse_kept_answers(const std::string& file, KeptAnswers& kept);

// The answers kept for `generator`: nothing when none are kept. A kept file
// that is broken (not TOML, an unsafe text, too large, no regular file) is
// named with the reason on standard error and taken for none.
std::optional<KeptAnswers> read_kept_answers(const Generator& generator);

// The answer kept as `name`, if one is kept, and its text.
const KeptAnswer* kept_answer(const KeptAnswers& kept, const std::string& name);
const std::string* kept_text(const KeptAnswers& kept, const std::string& name);

// Why a kept value is not of the type the program keeps for `question`
// (a number for a name, a list for a yes-no...), or nothing.
std::optional<std::string> kept_misfit(const Question& question, const KeptAnswer& kept);

// Makes the folders above the file `path` that are missing, for the user
// alone, and checks that those from the state folder down are the user's
// own and no other user may write them; why not, or nothing. The
// platform's.
std::optional<std::string> make_folders_for(const std::string& path);

// The same check, making nothing: a folder missing is no problem.
std::optional<std::string> check_folders_for(const std::string& path);

// The folder kept answers go to (XDG_STATE_HOME, LOCALAPPDATA), ended by
// its separator; empty, with why in `problem`, when none is known. The
// platform's.
std::string kept_answers_folder(std::string& problem);
