// A generator is one description: its name, its questions, the template it
// writes and the menu entry that runs it. Everything that lists the
// generators (the menu, the command line, its help and the completion)
// reads these descriptions and nothing else.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScriptOut;

enum AnswerKind {
    ANSWER_KEY,     // a key id (on the command line also a key's name)
    ANSWER_NAME,    // a model name: one word of at most `max_bytes` bytes
    ANSWER_NUMBER,  // a whole number from `min` to `max`, other than 0
    ANSWER_COUNT,   // how many objects the script creates: a number as above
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
    std::size_t max_bytes = 15;  // of a name
};

// One checked answer: a number, or a name.
struct Answer {
    int number = 0;
    std::string name;
};

struct Generator;

// A generator's answers, one for each of its questions, found by the
// answer's name.
class Answers {
public:
    explicit Answers(const Generator& generator);

    Answer& at(std::size_t question) { return answers_[question]; }
    const Answer& at(std::size_t question) const { return answers_[question]; }
    int number(const std::string& answer) const;
    const std::string& name(const std::string& answer) const;
    // The answer to the count question, or 0 when the generator has none.
    int count() const;

private:
    const Answer& named(const std::string& answer) const;

    const Generator& generator_;
    std::vector<Answer> answers_;
};

// How a template's numbers grow with its count: each object's rows carry its
// handle number (4, 5, ...) `handle_uses` times and its offset (1, 2, ...)
// `offset_uses` times; all else is the same text for every object.
struct NumberUses {
    int handle_uses = 0;
    int offset_uses = 0;
};

// Writes the whole script for the answers, with `count` objects.
using Template = std::function<void(ScriptOut& out, const Answers& answers, int count)>;

struct ScriptSize;

struct Generator {
    std::string name;      // its command: actor, vehicle, ...
    std::string summary;   // "a script for ..." says the help
    std::string title;     // the dialogue's header, or empty for none
    bool startup_discard;  // from the menu, its dialogue first takes the line typed after Backspace
    std::vector<Question> questions;
    Template write;
    NumberUses numbers;
    void (*menu_entry)();  // what the menu calls, for a built-in generator
    // A generator read from a file: the file, the menu's text for its entry
    // ("for object create"), and its script's size for the answers.
    std::string source = {};
    std::string menu_text = {};
    std::function<ScriptSize(const Answers& answers)> measure = {};
};

// The generators, in menu order: the built-in ones, then those read from
// generator files (see load_user_generators()).
const std::vector<const Generator*>& generators();

// The built-in generators alone.
const std::vector<const Generator*>& built_in_generators();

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

// The folder of the user's own generator files.
std::string user_generator_folder();

// Why there is no such folder, when user_generator_folder() is empty ("HOME
// is not set").
std::string missing_generator_folder();

// Checks generator files for their authors; reports each problem on
// standard error. Returns 0 when every file is right, else 2.
int check_generator_files(const std::vector<std::string>& paths);

// The generator named `name`, or nullptr.
const Generator* find_generator(const std::string& name);

// Why an answer given on the command line is refused ("is not a key id or
// key name"), or nothing: the answer is then stored in `answer`. Checked as
// the dialogue checks it, and more strictly where nobody is there to see a
// cut: a name must be one word of at most its limit of bytes, with no
// control character.
std::optional<std::string> check_answer(const Question& question, const std::string& text,
                                        Answer& answer);

// Writes the generator's script for the checked answers to `path` ("-" for
// standard output) as the menu writes it. Returns the exit status: 0, or 1
// after a failure, which it reports on standard error.
int write_generator_script(const Generator& generator, const Answers& answers,
                           const std::string& path);

// Runs the generator's dialogue alone: its questions from the terminal or
// standard input, then the script file and its echo, with no menu and no
// pause. Returns the exit status: 0 when the script was written, else 1.
int run_generator_dialogue(const Generator& generator, const std::string& path);

// Runs the generator's dialogue as the menu's entry 1 runs: in the menu's
// session, with the pause at its end.
void run_in_menu(const Generator& generator);

// `path` names one of the program's own descriptors (/dev/stdout, say):
// a script goes there as to standard output, never as a file.
bool names_own_descriptor(const std::string& path);

// A script the menu's entries wrote could not be written.
bool menu_script_failed();

// The file the menu's entries write, in place of gen_script-1.txt.
void set_script_path(const std::string& path);
