/*
 * Holds the one table of options and the lookups over it. A lookup walks the table from its start,
 * so the order of the rows decides which option is found first and in what order spellings are
 * offered. The table is built at the first call and then stays unchanged, which is why the lookups
 * can hand out pointers and references into it. What a command line gave is kept outside, in
 * OptionsGiven, and reached through the member pointer in a row.
 */
#include "options.h"

#include <algorithm>

namespace {

using G = OptionsGiven;

// Decides which options may be spelt NAME=VALUE. Requests are not among them even where they name
// a value: "--show=x" spells no option.
bool takes_value(const Option& option)
{
    return option.kind == OPTION_FILE || option.kind == OPTION_FOLDER ||
           option.kind == OPTION_BACKUP;
}

}  // namespace

// A row may stop early, and the fields left out take the defaults of Option. To set a late field,
// those before it must be written out, as --keys does to reach reads_generators. A row without a
// value has "" there, not nullptr, because the help makes a std::string of it. A row whose scope
// is not SCOPE_OWN must name the member that keeps its spelling, since first_given() reads through
// it.
const std::vector<Option>& options()
{
    // clang-format off
    static const std::vector<Option> all = {
        {"--output", "-o", OPTION_FILE, SCOPE_OWN, &G::output_option, RUN_MENU, "FILE", "a file",
         "write the script to FILE instead of @SCRIPT@;\n"
         "'-' writes it to standard output (not with the menu)"},
        {"--", nullptr, OPTION_END, SCOPE_OWN, nullptr, RUN_MENU, "", "",
         "what follows is answers, not options"},
        {"--help", nullptr, OPTION_REQUEST, SCOPE_OWN, nullptr, SHOW_HELP, "", "",
         "show this help and exit", "GENERATOR --help"},
        {"--keys", nullptr, OPTION_REQUEST, SCOPE_OWN, nullptr, SHOW_KEYS, "", "",
         "list the key ids of the keys a script can wait for, and exit", nullptr, nullptr, false,
         false},
        {"--list", nullptr, OPTION_REQUEST, SCOPE_OWN, nullptr, SHOW_LIST, "", "",
         "list the generators and what each writes, and exit"},
        {"--version", nullptr, OPTION_REQUEST, SCOPE_OWN, nullptr, SHOW_VERSION, "", "",
         "show the version and exit", nullptr, nullptr, false, false},
        {"--generators", nullptr, OPTION_FOLDER, SCOPE_OWN, nullptr, RUN_MENU, "DIR", "a folder",
         "read the generator files in DIR too (before the user's own)"},
        {"--check", nullptr, OPTION_REQUEST, SCOPE_OWN, nullptr, CHECK_FILES, "FILE...", "",
         "check generator files: nothing and status 0 when right,\n"
         "else each problem and status 2",
         "--check FILE...", "check generator files", true, false},
        {"--show", nullptr, OPTION_REQUEST, SCOPE_OWN, nullptr, SHOW_GENERATOR, "GENERATOR", "",
         "print GENERATOR's generator file (a built-in's written as\n"
         "one: the start of a generator of your own), and exit",
         "--show GENERATOR", "its generator file"},
        {"--new", nullptr, OPTION_REQUEST, SCOPE_OWN, nullptr, NEW_GENERATOR, "NAME", "",
         "write a starter generator file NAME.toml to your generators\n"
         "folder (never in place of a file there), and exit",
         "--new NAME", "a new generator file"},
        {"--defaults", nullptr, OPTION_SWITCH, SCOPE_GENERATOR_RUN, &G::defaults, RUN_MENU, "", "",
         "with a generator: write its script without asking, each\n"
         "question not answered taking its default",
         "GENERATOR --defaults [ANSWER=VALUE...] @OUTPUT@", "every other answer its default"},
        {"--again", nullptr, OPTION_SWITCH, SCOPE_GENERATOR_RUN, &G::again, RUN_MENU, "", "",
         "with a generator: write its script from the answers of its\n"
         "last run, each answer given replacing the one kept",
         "GENERATOR --again [ANSWER=VALUE...] @OUTPUT@", "the answers of the last run"},
        {"--backup", "-b", OPTION_BACKUP, SCOPE_RUN, &G::backup, RUN_MENU, "[=CONTROL]",
         "a backup control",
         "keep the script a write replaces: CONTROL is simple\n"
         "(FILE~), numbered (FILE.~N~) or existing (numbered where\n"
         "numbered backups are, the default), as GNU cp takes it"},
        {"--verbose", "-v", OPTION_SWITCH, SCOPE_GENERATOR_RUN, &G::verbose, RUN_MENU, "", "",
         "with a generator: say where the script went"},
    };
    // clang-format on
    return all;
}

const Option* option_spelt(const std::string& word)
{
    for (const Option& option : options()) {
        std::string name = option.name;
        // The "=" belongs to the prefix, so "--output=a" matches and "--outputs" does not.
        // "--output=" matches too, with nothing after the sign. A letter must be the whole word:
        // "-oFILE" is not found.
        if (word == name || (option.letter != nullptr && word == option.letter) ||
            (takes_value(option) && word.rfind(name + "=", 0) == 0))
            return &option;
    }
    return nullptr;
}

std::vector<std::string> option_spellings()
{
    std::vector<std::string> spellings;
    for (const Option& option : options()) {
        if (option.letter != nullptr)
            spellings.emplace_back(option.letter);
        spellings.emplace_back(option.name);
        // Narrower than takes_value(): a folder option is understood with "=" but not offered that
        // way. The file option gives "-o", "--output" and "--output=", in that order.
        if (option.kind == OPTION_FILE || option.kind == OPTION_BACKUP)
            spellings.push_back(std::string(option.name) + "=");
    }
    return spellings;
}

bool looks_like_option(const std::string& word)
{
    // The length is tested first, so that word[1] exists. "-" and "-5" are no options; "-o", "--"
    // and "-x5" look like one. A word can pass here and still be unknown to option_spelt().
    return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

std::string first_given(const OptionsGiven& given, OptionScope scope)
{
    for (const Option& option : options()) {
        // SCOPE_RUN takes in the options of a generator's run as well, but not the other way
        // round.
        bool in_scope =
            option.scope == scope || (scope == SCOPE_RUN && option.scope == SCOPE_GENERATOR_RUN);
        // SCOPE_OWN is ruled out before the member pointer is used, as such rows may hold nullptr
        // there; asking for that scope therefore gives "". The table's order counts, not the typed
        // one: after "-v -b", SCOPE_RUN gives "-b".
        if (in_scope && option.scope != SCOPE_OWN && !(given.*option.spelt).empty())
            return given.*option.spelt;
    }
    return "";
}

std::string option_synopsis(const Option& option)
{
    std::string value = option.value;
    // A value that starts with '[' is optional and attached, so it follows without a space: "-b,
    // --backup[=CONTROL]", but "--show GENERATOR". An empty value adds nothing.
    return (option.letter != nullptr ? std::string(option.letter) + ", " : "") + option.name +
           (value.empty() || value[0] == '[' ? value : " " + value);
}

const Option& file_option()
{
    // The result is used without a test for the end, so the table must keep a row of kind
    // OPTION_FILE; the first one counts.
    return *std::find_if(options().begin(), options().end(),
                         [](const Option& option) { return option.kind == OPTION_FILE; });
}

const std::vector<std::string>& backup_controls()
{
    // Each pair of neighbours means the same. "never" stands with "simple" because in GNU tools it
    // asks for simple backups, not for none.
    static const std::vector<std::string> names = {"none",     "off", "simple",   "never",
                                                   "existing", "nil", "numbered", "t"};
    return names;
}
