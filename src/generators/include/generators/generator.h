// A generator is one description: its name, its questions, its menu entry
// and the template it writes. Everything that lists the generators (the
// menu, the command line, its help and the completion) reads these
// descriptions and nothing else. Types only: the catalogue, the answers and
// the script have headers of their own.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "template/template.h"

// The whole numbers a script holds: its numbered variables and ids are
// 32-bit ones.
constexpr NumberRange SCRIPT_NUMBERS{INT_MIN, INT_MAX};

enum AnswerKind {
    ANSWER_KEY,      // a key id (on the command line also a key's name)
    ANSWER_NAME,     // a model name: one word of at most `max_bytes` bytes
    ANSWER_NUMBER,   // a whole number from `min` to `max`, other than 0
    ANSWER_COUNT,    // how many times the template's sections repeat: a number as above
    ANSWER_CHOICE,   // one of a list, by its name or position (generator files only)
    ANSWER_YES_NO,   // yes or no: a section is written or not (generator files only)
    ANSWER_DECIMAL,  // a number with an optional point and places (generator files only)
    ANSWER_TEXT,     // one line of free text of at most `max_bytes` (generator files only)
};
// A choice question may take several of its choices (`multiple`): from
// `min` to `max` of them.

// One of a choice question's choices: what a user types, and what the
// script then holds.
constexpr std::size_t CHOICE_NAME_LIMIT = 255;  // bytes of its name
constexpr std::size_t DECIMAL_DIGITS = 15;      // a decimal's most digits on each side of its point
constexpr std::size_t TEXT_LIMIT = 100;         // bytes of a text answer unless its max says
constexpr std::size_t NO_QUESTION = SIZE_MAX;
struct Choice {
    std::string name;
    std::string value;
};

// What an earlier answer must be for a question to be asked: a yes-no
// answered yes (or no), or a choice that is one of some.
struct Condition {
    std::size_t question;           // the earlier question's place
    bool yes = true;                // of a yes-no
    std::vector<int> choices = {};  // of a choice: their positions from 1
};

struct Question {
    Question(std::string answer_name, AnswerKind answer_kind, std::string prompt,
             std::string refusal)
        : answer(std::move(answer_name)), kind(answer_kind), text(std::move(prompt)),
          failure(std::move(refusal))
    {
    }

    std::string answer;  // the answer's name on the command line: CREATE-KEY, MODEL, ...
    AnswerKind kind;
    std::string text;     // the prompt
    std::string failure;  // what a refused answer shows (a built-in's name is never refused)
    long long min = INT_MIN;
    long long max = INT_MAX;
    std::size_t max_bytes = 15;  // of a name or a text
    // A decimal's bounds in their shortest form ("" for none), and the most
    // digits it may have after the point (-1 for any, up to DECIMAL_DIGITS).
    std::string decimal_min = {};
    std::string decimal_max = {};
    int places = -1;
    // A generator file's default, as a user types it ("F5", "500"): the
    // answer an empty line gives, and one left out on the command line.
    // Empty for none.
    std::string default_text = {};
    // A default taken from an earlier question's answer (`default =
    // "{{COLOUR1}}"`): that question's place, or NO_QUESTION.
    std::size_t default_from = NO_QUESTION;
    std::vector<Choice> choices = {};  // of a choice question
    // The characters a name may hold, as the file says them ("A-Z0-9_"), and
    // as ranges of code points, sorted and apart; none for any.
    std::string chars_text = {};
    std::vector<std::pair<unsigned, unsigned>> chars = {};
    bool failure_is_own = false;  // `failure` is the question's, not its generator's
    bool from_file = false;       // a generator file's, not a built-in's
    // 0 is an answer: to a generator file's number or count unless it says
    // `zero = false`; never to a built-in's, nor to a key.
    bool takes_zero = false;
    bool multiple = false;  // a choice of several picks
    // All must hold for the question to be asked; one not asked takes its
    // default, or has none.
    std::vector<Condition> when = {};
};

// One checked answer: a number (a key's id), or a name; a choice's
// position from 1; 1 for yes and 0 for no; a multiple choice's picks (and
// how many in number).
struct Answer {
    int number = 0;
    std::string name;             // a name; a key given by its name, as given
    std::vector<int> picks = {};  // of a multiple choice: positions from 1, in the order given
    // Not given but taken from an earlier answer, as its default says: kept
    // as such, so that it follows that answer again next time.
    bool followed = false;
};

struct Generator {
    std::string name;       // its command: actor, vehicle, ...
    std::string summary;    // "a script for ..." says the help
    std::string title;      // the dialogue's header, or empty for none
    std::string menu_text;  // what its menu entry says: "for actor create"
    bool startup_discard;  // from the menu, its dialogue first takes the line typed after Backspace
    std::vector<Question> questions;
    std::vector<TemplateNames::Counter> counters;  // with their first values
    std::string template_text;                     // in the template language users write
    std::string source = {};                       // the generator file; empty for a built-in
    // The file its script goes to unless -o says otherwise, in the template
    // language ("spawn-{{ MODEL | lower }}.txt"), compiled; empty for
    // gen_script-1.txt.
    std::string output_text = {};
    std::shared_ptr<const ScriptTemplate> output = {};
    // What its file's check found that may not be meant, a line each.
    std::vector<std::string> warnings = {};
    // The template compiled: once read for a generator file, at its first
    // use for a built-in (a run compiles only the one it writes).
    mutable std::shared_ptr<const ScriptTemplate> compiled = {};
};
