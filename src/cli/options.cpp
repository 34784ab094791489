#include "options.h"

const std::vector<Option>& options()
{
    static const std::vector<Option> all = {
        {"--output", "-o", OPTION_FILE},      {"--", nullptr, OPTION_END},
        {"--help", nullptr, OPTION_REQUEST},  {"--keys", nullptr, OPTION_REQUEST},
        {"--list", nullptr, OPTION_REQUEST},  {"--version", nullptr, OPTION_REQUEST},
        {"--show", nullptr, OPTION_REQUEST},  {"--generators", nullptr, OPTION_FOLDER},
        {"--check", nullptr, OPTION_REQUEST}, {"--defaults", nullptr, OPTION_SWITCH},
        {"--again", nullptr, OPTION_SWITCH},  {"--backup", "-b", OPTION_BACKUP},
        {"--verbose", "-v", OPTION_SWITCH},
    };
    return all;
}

const Option* option_spelt(const std::string& word)
{
    for (const Option& option : options()) {
        std::string name = option.name;
        bool takes_value = option.kind == OPTION_FILE || option.kind == OPTION_FOLDER ||
                           option.kind == OPTION_BACKUP;
        if (word == name || (option.letter != nullptr && word == option.letter) ||
            (takes_value && word.rfind(name + "=", 0) == 0))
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
        if (option.kind == OPTION_FILE || option.kind == OPTION_BACKUP)
            spellings.push_back(std::string(option.name) + "=");
    }
    return spellings;
}

const std::vector<std::string>& backup_controls()
{
    static const std::vector<std::string> names = {"none",     "off", "simple",   "never",
                                                   "existing", "nil", "numbered", "t"};
    return names;
}
