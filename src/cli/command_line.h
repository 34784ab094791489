// Reading the command line into what it asks for, apart from doing it, so
// that every way of asking can be tried without running anything.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogue/dialogue.h"
#include "generators/answers.h"
#include "generators/catalogue.h"
#include "generators/generator.h"
#include "kept/kept_file.h"
#include "options.h"
#include "script_file/file_content.h"

constexpr int USAGE_ERROR = 2;

struct Command {
    Action action = RUN_MENU;
    std::string output = SCRIPT_FILE;
    const Generator* generator = nullptr;
    std::optional<Answers> answers;     // for GENERATOR_SCRIPT, checked
    std::vector<std::string> files;     // for CHECK_FILES
    RunOptions run = {};                // what its options ask of its writes
    bool output_given = false;          // -o named the file, which wins over a generator's own
    std::optional<KeptFile> kept = {};  // the kept answers read (--again)
};

// Why the arguments are refused: the message, and the help it points to.
struct Refusal {
    std::string message;
    std::string help = "script-generator --help";
    int status = USAGE_ERROR;

    // The line the program writes on standard error, after its name; none
    // for a refusal reported already. A message that asks (did you mean
    // ...?) takes the help in brackets, never a second stop after its mark.
    std::string text() const
    {
        bool asks = !message.empty() && message.back() == '?';
        return message + (asks ? " (see '" + help + "')" : "; see '" + help + "'");
    }
};

// Reads the generator files of the folders given (--generators) and the
// user's own: only what it takes to find `wanted`, or all of them when it is
// empty. Returns the names of the broken ones read, or why a folder given
// is refused.
using GeneratorLoader = std::function<std::variant<std::vector<std::string>, Refusal>(
    const std::vector<std::string>& folders, const std::string& wanted)>;

// The answers kept for a generator (--again), read: its `answers` are
// nothing when none are.
using KeptReader = std::function<KeptFile(const Generator& generator)>;

// Splits the arguments into words and options, or refuses them (`words`
// then holds what came before the refused one).
std::optional<Refusal> split(const std::vector<std::string>& arguments, OptionsGiven& words);

// The answers among the words after the generator's name (`words.words[0]`)
// given by name (ANSWER=VALUE, anywhere) in `texts`, marked in `named`, and
// the others in order in `positional`; or why not (a name given twice, a
// slip for an answer's name), `context` saying whose.
std::optional<Refusal> split_answers(const Generator& generator, const OptionsGiven& words,
                                     const Refusal& context, std::vector<std::string>& texts,
                                     std::vector<bool>& named,
                                     std::vector<std::string>& positional);

// The questions of `generator` in order, as the command line answers them:
// one `named` (ANSWER=VALUE) has its text in `texts`; one that the answers
// before it ask, if not named, takes the next of the `positional` words
// (from `next_word`, which moves on) into `texts`. `take` is told each
// question's place, whether it is asked and whether a word gives it, and
// checks its answer into `answers`; it returns false to stop.
void walk_answers(const Generator& generator, const std::vector<bool>& named,
                  const std::vector<std::string>& positional, const Answers& answers,
                  std::size_t& next_word, std::vector<std::string>& texts,
                  const std::function<bool(std::size_t index, bool asked, bool given)>& take);

// What the arguments (the program's name left out) ask for, or why they are
// refused. The generators are loaded with `load` once the arguments are
// split, unless they ask for something that needs none; the answers kept
// are read with `read_kept` for --again.
std::variant<Command, Refusal> read_command_line(const std::vector<std::string>& arguments,
                                                 const GeneratorLoader& load = {},
                                                 const KeptReader& read_kept = {});
