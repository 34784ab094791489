// A generator is one description: its name, its questions, the template it
// writes and the menu entry that runs it. Everything that lists the
// generators (the menu, the command line, its help and the completion)
// reads these descriptions and nothing else.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ScriptOut;

enum AnswerKind {
    ANSWER_KEY,     // a key id (on the command line also a key's name)
    ANSWER_NAME,    // a model name: one word of at most 15 bytes
    ANSWER_NUMBER,  // a whole number in the int range other than 0
    ANSWER_COUNT,   // how many objects the script creates: a number as above
};

struct Question {
    const char* answer;  // the answer's name on the command line: CREATE-KEY, MODEL, ...
    AnswerKind kind;
    const char* text;     // the prompt
    const char* failure;  // what a refused answer shows (a name is never refused)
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
    int number(const char* answer) const;
    const std::string& name(const char* answer) const;
    // The answer to the count question, or 0 when the generator has none.
    int count() const;

private:
    const Answer& named(const char* answer) const;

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

struct Generator {
    const char* name;      // its command: actor, vehicle, ...
    const char* summary;   // "a script for ..." says the help
    const char* title;     // the dialogue's header, or nullptr for none
    bool startup_discard;  // from the menu, its dialogue first takes the line typed after Backspace
    std::vector<Question> questions;
    Template write;
    NumberUses numbers;
    void (*menu_entry)();  // what the menu calls
};

// The generators, in menu order.
const std::vector<const Generator*>& generators();

// The generator named `name`, or nullptr.
const Generator* find_generator(const std::string& name);

// Why an answer given on the command line is refused ("is not a key id or
// key name"), or nothing: the answer is then stored in `answer`. Checked as
// the dialogue checks it, and more strictly where nobody is there to see a
// cut: a name must be one word of at most 15 bytes.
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

// The file the menu's entries write, in place of gen_script-1.txt.
void set_script_path(const std::string& path);
