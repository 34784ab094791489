#include "completion.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "command_line.h"
#include "generators/answer_kinds.h"
#include "generators/answers.h"
#include "generators/catalogue.h"
#include "generators/key_codes.h"
#include "options.h"

namespace {

bool starts_with(const std::string& word, const std::string& start)
{
    return word.compare(0, start.size(), start) == 0;
}

// Where the word being typed is the value of an option (bash splits
// --output=FILE into --output, = and FILE): "<files>", "<folders>" or "".
std::string value_wanted(const std::vector<std::string>& before)
{
    std::size_t size = before.size();
    std::string word = size > 0 ? before[size - 1] : "";
    if (word == "=" && size > 1)
        word = before[size - 2];
    const Option* option = option_spelt(word);
    bool value_apart = option != nullptr && word.find('=') == std::string::npos;
    if (value_apart && option->kind == OPTION_FILE)
        return "<files>";
    if (value_apart && option->kind == OPTION_FOLDER)
        return "<folders>";
    if (std::any_of(before.begin(), before.end(), [](const std::string& typed) {
            const Option* given = option_spelt(typed);
            return given != nullptr && given->files_follow;
        }))
        return "<files>";
    return "";
}

// The words as the program would be given them: NAME=VALUE where bash
// split it into NAME, = and VALUE. An option the program does not know is
// left out, so that what follows it is still read.
std::vector<std::string> as_given(const std::vector<std::string>& before)
{
    std::vector<std::string> words;
    for (std::size_t index = 0; index < before.size(); ++index) {
        std::string word = before[index];
        if (index + 1 < before.size() && before[index + 1] == "=" &&
            word.find('=') == std::string::npos) {
            word += "=" + (index + 2 < before.size() ? before[index + 2] : "");
            index += 2;
        }
        if (looks_like_option(word) && option_spelt(word) == nullptr)
            continue;
        words.push_back(word);
    }
    return words;
}

// Which questions the words after the generator's name answer, and which
// the answers before them ask, as the command line reads them.
void read_as_the_command_line(const Generator& generator, const OptionsGiven& given,
                              std::vector<bool>& answered, std::vector<bool>& asked)
{
    std::size_t count = generator.questions.size();
    std::vector<std::string> texts;
    std::vector<bool> named;
    std::vector<std::string> positional;
    // A slip or a name given twice is the command line's to refuse; what
    // was read before it stands.
    (void)split_answers(generator, given, Refusal{""}, texts, named, positional);
    texts.resize(count);
    named.resize(count, false);
    Answers answers(generator);
    answered.assign(count, false);
    asked.assign(count, false);
    std::size_t next_word = 0;
    walk_answers(generator, named, positional, answers, next_word, texts,
                 [&](std::size_t index, bool is_asked, bool given_word) {
                     const Question& question = generator.questions[index];
                     answered[index] = given_word;
                     asked[index] = is_asked;
                     const std::string& text =
                         given_word ? texts[index] : default_of(generator, index, answers);
                     if (is_asked && !text.empty())  // a refused one counts as none
                         check_answer(question, text, answers.at(index));
                     return true;
                 });
}

std::vector<std::string> starting_with(const std::vector<std::string>& candidates,
                                       const std::string& start)
{
    std::vector<std::string> kept;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(kept),
                 [&](const std::string& candidate) { return starts_with(candidate, start); });
    return kept;
}

// What a user may answer `question` with, where the answers are few: key
// names, choice names, yes and no.
std::vector<std::string> answers_to(const Question& question)
{
    return kind_info(question.kind).completions(question);
}

std::vector<std::string> with_prefix(const std::string& prefix, std::vector<std::string> words)
{
    for (std::string& word : words)
        word.insert(0, prefix);
    return words;
}

// The picks of a several-picks answer typed up to its last comma
// ("pistol,sniper,"), after `start` (where the value starts): each is
// offered once, so those typed already are not offered again; after an
// empty pick (",pistol" or "pistol,,"), which the command line refuses, none.
std::vector<std::string> picks_left(const Question& question, const std::string& typed,
                                    std::size_t start)
{
    std::size_t comma = typed.rfind(',');
    std::string prefix =
        typed.substr(0, comma == std::string::npos || comma <= start ? start : comma + 1);
    if (prefix.find(",,") != std::string::npos)
        return {};
    std::vector<std::string> taken;
    for (std::size_t at = start; at < prefix.size();) {
        std::size_t next = std::min(prefix.find(',', at), prefix.size());
        taken.push_back(lower_case(prefix.substr(at, next - at)));
        at = next + 1;
    }
    std::vector<std::string> left;
    for (const std::string& name : answers_to(question))
        if (std::find(taken.begin(), taken.end(), lower_case(name)) == taken.end())
            left.push_back(prefix + name);
    return left;
}

// The values `question` may take where `typed` is its answer typed so far,
// after `start`: several picks from the last comma.
std::vector<std::string> values_of(const Question& question, const std::string& typed,
                                   std::size_t start)
{
    if (question.multiple)
        return picks_left(question, typed, start);
    return with_prefix(typed.substr(0, start), answers_to(question));
}

// The answers to the generator's questions: to the next one in order, and
// NAME= for each not answered yet; `before` holds the words typed before
// the last, `given` the same read as the command line reads them.
std::vector<std::string> answer_completions(const Generator& generator,
                                            const std::vector<std::string>& before,
                                            const OptionsGiven& given, const std::string& typed)
{
    std::size_t size = before.size();
    // NAME = VALUE as bash splits it, or NAME=VALUE: the values of NAME.
    if (size >= 2 && before[size - 1] == "=") {
        if (std::optional<std::size_t> named = question_answering(generator, before[size - 2]))
            return starting_with(values_of(generator.questions[*named], typed, 0), typed);
    }
    if (std::size_t equals = typed.find('='); equals != std::string::npos) {
        std::optional<std::size_t> named = question_answering(generator, typed.substr(0, equals));
        if (!named)
            return {};
        return starting_with(values_of(generator.questions[*named], typed, equals + 1), typed);
    }
    std::vector<bool> answered;
    std::vector<bool> asked;
    read_as_the_command_line(generator, given, answered, asked);
    std::vector<std::string> candidates;
    // The next word in order answers the first question asked and not answered.
    std::size_t next_index = 0;
    while (next_index < answered.size() && (answered[next_index] || !asked[next_index]))
        ++next_index;
    if (next_index < answered.size())
        candidates = values_of(generator.questions[next_index], typed, 0);
    for (std::size_t index = 0; index < answered.size(); ++index)
        if (!answered[index] && asked[index])
            candidates.push_back(generator.questions[index].answer + "=");
    return starting_with(candidates, typed);
}

}  // namespace

std::vector<std::string> completions(const std::vector<std::string>& words,
                                     const GeneratorLoader& load)
{
    if (words.empty())
        return {};
    std::string typed = words.back();
    std::vector<std::string> before(words.begin(), words.end() - 1);
    // NAME= in bash: the word is the '=' it split off, and its value is empty.
    if (typed == "=" && !before.empty() && before.back() != "=") {
        before.push_back("=");
        typed.clear();
    }
    if (std::string value = value_wanted(before); !value.empty())
        return {value};
    // --backup=CONTROL: bash hands over "--backup", "=" and the control;
    // other shells the word whole.
    std::size_t size = before.size();
    const Option* split_off =
        size > 1 && before[size - 1] == "=" ? option_spelt(before[size - 2]) : nullptr;
    if (split_off != nullptr && split_off->kind == OPTION_BACKUP)
        return starting_with(backup_controls(), typed);
    std::size_t equals = typed.find('=');
    const Option* joined =
        looks_like_option(typed) && equals != std::string::npos ? option_spelt(typed) : nullptr;
    if (joined != nullptr && joined->kind == OPTION_BACKUP) {
        return starting_with(with_prefix(typed.substr(0, equals + 1), backup_controls()), typed);
    }
    if (typed == "-" || looks_like_option(typed))  // a lone '-' starts every option
        return starting_with(option_spellings(), typed);
    // Read as the command line reads them; a refused word ends what is read.
    OptionsGiven given;
    (void)split(as_given(before), given);
    const std::vector<std::string>& plain = given.words;
    if (load)
        load(given.folders, plain.empty() ? "" : plain[0]);
    if (plain.empty())
        return starting_with(generator_names(generators()), typed);
    const Generator* generator = find_generator(plain[0]);
    if (generator == nullptr)
        return {};
    return answer_completions(*generator, before, given, typed);
}
