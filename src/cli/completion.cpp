#include "completion.h"

#include <algorithm>

#include "generators/catalogue.h"
#include "generators/key_codes.h"

namespace {

const std::vector<std::string> OPTIONS = {"-o",     "--output",     "--output=", "--",
                                          "--help", "--keys",       "--list",    "--version",
                                          "--show", "--generators", "--check"};

bool starts_with(const std::string& word, const std::string& start)
{
    return word.compare(0, start.size(), start) == 0;
}

// Where the word being typed is the value of an option (bash splits
// --output=FILE into --output, = and FILE): "<files>", "<folders>" or "".
std::string value_wanted(const std::vector<std::string>& before)
{
    std::size_t size = before.size();
    std::string option = size > 0 ? before[size - 1] : "";
    if (option == "=" && size > 1)
        option = before[size - 2];
    if (option == "-o" || option == "--output")
        return "<files>";
    if (option == "--generators")
        return "<folders>";
    if (std::find(before.begin(), before.end(), "--check") != before.end())
        return "<files>";
    return "";
}

// The words typed before the last that are no options nor their values,
// and the --generators folders among the options.
void split_typed(const std::vector<std::string>& before, std::vector<std::string>& positional,
                 std::vector<std::string>& folders)
{
    bool options_ended = false;
    for (std::size_t index = 0; index < before.size(); ++index) {
        const std::string& word = before[index];
        bool option = !options_ended && word.size() > 1 && word[0] == '-' &&
                      !(word[1] >= '0' && word[1] <= '9');
        if (!option) {
            positional.push_back(word);
            continue;
        }
        options_ended = word == "--";
        if (word == "-o" || word == "--output" || word == "--generators") {
            if (index + 1 < before.size() && before[index + 1] == "=")
                ++index;
            if (index + 1 < before.size() && word == "--generators")
                folders.push_back(before[index + 1]);
            ++index;
        } else if (starts_with(word, "--generators=")) {
            folders.push_back(word.substr(13));
        }
    }
}

// The key names as a user types them: no spaces, in lower case, those that
// are a word.
std::vector<std::string> key_names()
{
    std::vector<std::string> names;
    for (int index = 0; index < KEY_CODE_COUNT; ++index) {
        std::string name;
        for (const char* c = KEY_CODES[index].name; *c != '\0'; ++c)
            if (*c != ' ')
                name += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        bool word = !name.empty() && name[0] >= 'a' && name[0] <= 'z' &&
                    std::all_of(name.begin(), name.end(), [](char c) {
                        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                    });
        if (word)
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> starting_with(const std::vector<std::string>& candidates,
                                       const std::string& start)
{
    std::vector<std::string> kept;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(kept),
                 [&](const std::string& candidate) { return starts_with(candidate, start); });
    return kept;
}

}  // namespace

std::vector<std::string> completions(const std::vector<std::string>& words,
                                     const GeneratorLoader& load)
{
    if (words.empty())
        return {};
    const std::string& typed = words.back();
    std::vector<std::string> before(words.begin(), words.end() - 1);
    if (std::string value = value_wanted(before); !value.empty())
        return {value};
    if (typed.size() > 0 && typed[0] == '-' &&
        !(typed.size() > 1 && typed[1] >= '0' && typed[1] <= '9'))
        return starting_with(OPTIONS, typed);
    std::vector<std::string> positional;
    std::vector<std::string> folders;
    split_typed(before, positional, folders);
    if (load)
        load(folders, positional.empty() ? "" : positional[0]);
    if (positional.empty()) {
        std::vector<std::string> names;
        for (const Generator* generator : generators())
            names.push_back(generator->name);
        return starting_with(names, typed);
    }
    const Generator* generator = find_generator(positional[0]);
    std::size_t answer = positional.size() - 1;
    if (generator == nullptr || answer >= generator->questions.size() ||
        generator->questions[answer].kind != ANSWER_KEY)
        return {};
    return starting_with(key_names(), typed);
}
