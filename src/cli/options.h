// The command line's options, spelt once: the parser and the completion
// both read this table.
#pragma once

#include <string>
#include <vector>

enum OptionKind {
    OPTION_FILE,     // takes a file: -o FILE, --output FILE, --output=FILE
    OPTION_FOLDER,   // takes a folder, and may be given again
    OPTION_SWITCH,   // changes how a run goes
    OPTION_BACKUP,   // --backup, its control attached or none (-b)
    OPTION_REQUEST,  // asks for something other than a run; one to a command line
    OPTION_END,      // "--": the options end
};

struct Option {
    const char* name;    // the long spelling, "--output"
    const char* letter;  // the short one, "-o", or nullptr
    OptionKind kind;
};

// Every option, in the order --help and completion show them.
const std::vector<Option>& options();

// The option `word` spells (its long or short form, or NAME=VALUE for one
// that takes a value), or nullptr.
const Option* option_spelt(const std::string& word);

// The spellings completion offers: each short and long form, and NAME= for
// the file option and --backup.
std::vector<std::string> option_spellings();

// The names --backup takes, as GNU tools take them: none or off, simple or
// never, existing or nil, numbered or t.
const std::vector<std::string>& backup_controls();
