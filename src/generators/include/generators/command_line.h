// The generators straight from the command line: their names, the
// arguments that answer their questions, and the two ways they run there.
#pragma once

#include <string>
#include <vector>

enum ArgumentKind { ARGUMENT_KEY, ARGUMENT_MODEL, ARGUMENT_NUMBER };

struct GeneratorArgument {
    const char* name;  // as the usage shows it: CREATE-KEY, MODEL, ...
    ArgumentKind kind;
    const char* question;  // the dialogue's question that it answers
};

struct GeneratorEntry {
    const char* name;  // actor, vehicle, weapon, guard
    const char* summary;
    std::vector<GeneratorArgument> arguments;
    void (*dialogue)();  // the entry's dialogue (goto_func_1 to goto_func_4)
};

// The generators, in menu order.
const std::vector<GeneratorEntry>& generator_entries();

// The generator named `name`, or nullptr.
const GeneratorEntry* find_generator(const std::string& name);

// One checked answer: a number, or a model name.
struct ArgumentValue {
    int number = 0;
    std::string name;
};

// Checks `text` as the dialogue checks that answer, and more strictly where
// nobody is there to see a cut: a key id or a key's name (a number is always
// an id), a number in the int range other than 0, or a model name of one
// word and at most 15 bytes. Returns an empty text, or why it is refused
// ("is not a key id or key name").
std::string check_argument(const GeneratorArgument& argument, const std::string& text,
                           ArgumentValue& value);

// Writes the generator's script for the checked answers to `path` ("-" for
// standard output) as the menu writes it. Returns the exit status: 0, or 1
// after a failure, which it reports on standard error.
int write_generator_script(const GeneratorEntry& entry, const std::vector<ArgumentValue>& values,
                           const std::string& path);

// Runs the generator's dialogue alone: its questions from the terminal or
// standard input, then the script file and its echo, with no menu and no
// pause. Returns the exit status: 0 when the script was written, else 1.
int run_generator_dialogue(const GeneratorEntry& entry, const std::string& path);

// The file the menu's entries write, in place of gen_script-1.txt.
void set_script_path(const std::string& path);
