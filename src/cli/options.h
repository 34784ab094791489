// The command line's options, spelt once: the parser, the completion and
// the help all read this table. A new option is one line of it and the
// code that acts on what it sets.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/session.h"

// What a command line asks for.
enum Action {
    RUN_MENU,
    SHOW_HELP,
    SHOW_KEYS,
    SHOW_LIST,
    SHOW_VERSION,
    GENERATOR_HELP,
    GENERATOR_DIALOGUE,  // the generator's questions alone
    GENERATOR_SCRIPT,    // the generator's script from the answers given
    CHECK_FILES,         // check generator files
    SHOW_GENERATOR,      // the generator's file (a built-in's as one)
    NEW_GENERATOR,       // a starter generator file in the user's folder
};

enum OptionKind {
    OPTION_FILE,     // takes a file: -o FILE, --output FILE, --output=FILE
    OPTION_FOLDER,   // takes a folder, and may be given again
    OPTION_SWITCH,   // changes how a run goes; once to a command line
    OPTION_BACKUP,   // --backup, its control attached or none (-b)
    OPTION_REQUEST,  // asks for something other than a run; one to a command line
    OPTION_END,      // "--": the options end
};

// The runs an option may be given to; any other command line refuses it.
enum OptionScope {
    SCOPE_OWN,            // the option's own rules (the file, the folders, requests, "--")
    SCOPE_GENERATOR_RUN,  // a generator's run alone: "needs a generator"
    SCOPE_RUN,            // any run that writes, the menu's too
};

// The arguments split into words and options, each option as it was spelt
// ("" when not given).
struct OptionsGiven {
    std::vector<std::string> words;    // the words that are not options
    std::string output;                // the file to write
    std::string request;               // --help, --keys, --list, ...
    Action action = RUN_MENU;          // what the request asks for
    std::vector<std::string> folders;  // --generators DIR
    // Each other option given, by its long name: as it was spelt ("-v"),
    // and the value joined to it ("--backup=numbered": "numbered"), if any.
    std::map<std::string, std::string> spelt;
    std::map<std::string, std::string> values;

    bool given(const std::string& name) const { return spelt.count(name) != 0; }
    std::string spelling(const std::string& name) const
    {
        auto found = spelt.find(name);
        return found == spelt.end() ? "" : found->second;
    }
};

struct Option {
    const char* name;    // the long spelling, "--output"
    const char* letter;  // the short one, "-o", or nullptr
    OptionKind kind;
    OptionScope scope;
    Action action;                     // a request's
    const char* value;                 // what it takes, as the help names it
    const char* needs;                 // what is said when its value is missing
    const char* help;                  // its help: lines after the first go on
    const char* usage = nullptr;       // its own usage line ("GENERATOR --again ...")
    const char* usage_note = nullptr;  // what that line does
    bool files_follow = false;         // the words after it are files (--check)
    bool reads_generators = true;      // a request that needs the generator files read
    // What it asks of a run's writes, given as `given` has it; why not, or
    // nothing.
    std::optional<std::string> (*apply)(const OptionsGiven& given, const Option& option,
                                        RunOptions& run) = nullptr;
};

// Every option, in the order completion offers them.
const std::vector<Option>& options();

// The option `word` spells (its long or short form, or NAME=VALUE for one
// that takes a value), or nullptr.
const Option* option_spelt(const std::string& word);

// The spellings completion offers: each short and long form, and NAME= for
// the file option and --backup.
std::vector<std::string> option_spellings();

// A word that begins with '-' and is not a negative number, nor "-" itself.
bool looks_like_option(const std::string& word);

// The first option given, in the table's order, whose scope is `scope`
// (or, for SCOPE_RUN, either of the two that shape a run), as spelt; "" for
// none.
std::string first_given(const OptionsGiven& given, OptionScope scope);

// How the help names the option: "-o, --output FILE", "--backup[=CONTROL]".
std::string option_synopsis(const Option& option);

// The file option (-o FILE) of the table.
const Option& file_option();

// The names --backup takes, as GNU tools take them: none or off, simple or
// never, existing or nil, numbered or t.
const std::vector<std::string>& backup_controls();

// The text in quotes, its control bytes shown as cat -v shows them (^[), so
// that a refusal never sends them to the terminal.
std::string quoted(const std::string& text);
