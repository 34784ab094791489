// The kinds of question, each described once: a new kind is one descriptor
// in answer_kinds.cpp (and its tests); the reader, the checks, the kept
// answers, the template, the help and the completion all read it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generators/generator.h"
#include "template/template.h"

// How an answer is kept for the next run (the kept answers' file).
enum KeptForm {
    KEPT_AS_KEY,     // its id, or its key's name as given
    KEPT_AS_NUMBER,  // a whole number
    KEPT_AS_YES_NO,  // true or false
    KEPT_AS_TEXT,    // a text
    KEPT_AS_CHOICE,  // the choice's name; several picks: a list of names
};

// The TOML types a generator file's default may have.
enum DefaultType : unsigned {
    DEFAULT_STRING = 1,
    DEFAULT_INTEGER = 2,
    DEFAULT_BOOLEAN = 4,
    DEFAULT_FLOAT = 8,
};

// A question's table in a generator file, as its kind reads its own keys.
struct QuestionKeys;

struct AnswerKindInfo {
    AnswerKind kind;
    const char* name;  // in a generator file: kind = "key"
    // Why a typed answer is refused, or nothing (the answer then in `answer`).
    std::optional<std::string> (*check)(const Question& question, const std::string& text,
                                        Answer& answer);
    KeptForm kept;
    AnswerUse use;      // in a template; a choice of several picks is USE_PICKS
    AnswerValue value;  // what a template's operations take of it
    // The answer as a script shows it (a several-picks choice has none).
    std::string (*script_value)(const Question& question, const Answer& answer);
    unsigned defaults;                     // the DefaultTypes its default may have
    const char* default_must_be;           // said of a default of another type
    std::array<std::string_view, 3> keys;  // its own keys in a generator file ("" for none)
    std::array<std::string_view, 2> keys_when_multiple;  // its keys with multiple = true
    // Its own keys read from a question's table of a generator file, and
    // written back as such a file has them (--show).
    void (*read_keys)(QuestionKeys& keys, Question& question);
    void (*write_keys)(const Question& question, std::string& file);
    bool takes_line;  // its answer is the rest of the line, not one word
    // What the help says its answers are ("yes or no"), or "".
    std::string (*help_note)(const Question& question);
    // Every answer it takes, where they are few enough to offer; else none.
    std::vector<std::string> (*completions)(const Question& question);
    // The answer's name, as {{ANSWER.name}} writes it (a key's, the choice
    // chosen); nullptr for a kind whose answers have none.
    std::string (*name_text)(const Question& question, const Answer& answer);
};

// Whether {{ANSWER.name}} writes a name of the answer to `question`: a key,
// and a choice of one pick (inside a section over several picks, the pick's).
bool has_name_text(const Question& question);

// Every kind, in the order the help and the refusals name them.
std::span<const AnswerKindInfo> answer_kinds();

// The kind of `kind`.
const AnswerKindInfo& kind_info(AnswerKind kind);

// The kind a generator file names so, or nullptr.
const AnswerKindInfo* kind_named(const std::string& name);

// Their names as a list: "key, number, ..., decimal or text" (`last`
// joins the last two).
std::string kind_names(const std::string& last = " or ");

// What a template does with the answer to `question`.
AnswerUse template_use(const Question& question);

// Why an answer given on the command line is refused ("is not a key id or
// key name"), or nothing: the answer is then stored in `answer`. Checked as
// the dialogue checks it, and more strictly where nobody is there to see a
// cut: a name must be one word of at most its limit of bytes, with no
// control character.
std::optional<std::string> check_answer(const Question& question, const std::string& text,
                                        Answer& answer);
