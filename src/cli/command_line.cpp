#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/process.h"
#include "base/slips.h"
#include "base/visible_text.h"
#include "generators/answer_kinds.h"
#include "generators/generator_files.h"
#include "generators/generator_name.h"
#include "options.h"

namespace {

// The option `word` spells, the platform's own help switch (/? on
// Windows) taken for the help's; or nullptr.
const Option* option_given(const std::string& word)
{
    const char* native = native_help_switch();
    if (native == nullptr || word != native)
        return looks_like_option(word) ? option_spelt(word) : nullptr;
    return &*std::find_if(options().begin(), options().end(),
                          [](const Option& option) { return option.action == SHOW_HELP; });
}

// -o FILE, --output FILE or --output=FILE (and the same for --generators):
// the option's value, taken from the argument or the next one.
std::optional<Refusal> option_value(const std::vector<std::string>& arguments, std::size_t& index,
                                    const Option& option, std::string& value, std::string& spelt)
{
    const std::string& word = arguments[index];
    const std::string long_name = option.name;
    bool joined = word.rfind(long_name + "=", 0) == 0;
    const std::string needs = std::string(" needs ") + option.needs;
    if (!joined && index + 1 >= arguments.size())
        return Refusal{"option " + quoted(word) + needs};
    value = joined ? word.substr(long_name.size() + 1) : arguments[++index];
    spelt = joined ? long_name : word;
    if (value.empty())
        return Refusal{"option " + quoted(joined ? word : spelt) + needs};
    return std::nullopt;
}

// A request: one to a command line.
std::optional<Refusal> take_request(OptionsGiven& words, const std::string& word,
                                    const Option& option)
{
    if (words.request.empty()) {
        words.request = word;
        words.action = option.action;
        return std::nullopt;
    }
    if (words.request == word)
        return Refusal{"option " + quoted(word) + " is given twice"};
    return Refusal{"options " + quoted(words.request) + " and " + quoted(word) +
                   " do not go together"};
}

// A switch or --backup: once to a command line.
std::optional<Refusal> take_once(OptionsGiven& words, const std::string& word, const Option& option)
{
    if (words.given(option.name))
        return Refusal{"option '" + std::string(option.name) + "' is given twice"};
    std::size_t equals = option.kind == OPTION_BACKUP ? word.find('=') : std::string::npos;
    words.spelt[option.name] = equals == std::string::npos ? word : option.name;
    if (equals == std::string::npos)
        return std::nullopt;
    words.values[option.name] = word.substr(equals + 1);
    if (words.values[option.name].empty())
        return Refusal{"option " + quoted(word) + " needs " + option.needs};
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> split(const std::vector<std::string>& arguments, OptionsGiven& words)
{
    bool options_ended = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        const Option* option = options_ended ? nullptr : option_given(word);
        if (options_ended || (option == nullptr && !looks_like_option(word))) {
            words.words.push_back(word);
            continue;
        }
        if (option == nullptr)
            return Refusal{"unknown argument " + quoted(word)};
        std::optional<Refusal> refusal;
        std::string folder;
        std::string spelt;
        switch (option->kind) {
        case OPTION_END:
            options_ended = true;
            break;
        case OPTION_FILE:
            refusal =
                option_value(arguments, index, *option, words.output, words.spelt[option->name]);
            break;
        case OPTION_FOLDER:
            refusal = option_value(arguments, index, *option, folder, spelt);
            words.folders.push_back(folder);
            break;
        case OPTION_SWITCH:
        case OPTION_BACKUP:
            refusal = take_once(words, word, *option);
            break;
        case OPTION_REQUEST:
            refusal = take_request(words, word, *option);
            break;
        }
        if (refusal)
            return refusal;
    }
    return std::nullopt;
}

namespace {

// The answer that `name`, named by none, is most likely a slip for: one
// that differs only in letter case, or by one or two letters (but never
// all of its own).
const Question* answer_slipped(const Generator& generator, const std::string& name)
{
    std::vector<std::string_view> answers(generator.questions.size());
    std::transform(generator.questions.begin(), generator.questions.end(), answers.begin(),
                   [](const Question& question) { return std::string_view(question.answer); });
    std::optional<std::size_t> slip = likely_slip(name, answers);
    return slip ? &generator.questions[*slip] : nullptr;
}

// The question that ANSWER=VALUE names, if `word` is one.
std::optional<std::size_t> named_question(const Generator& generator, const std::string& word)
{
    std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    return question_answering(generator, word.substr(0, equals));
}

// More answers than questions. The words without a name answer the
// questions in order: one also named among the first of them was given
// twice, and is blamed rather than the word left over.
Refusal too_many_answers(const std::vector<Question>& questions, const std::vector<bool>& named,
                         std::size_t unnamed, const std::string& left_over, const Refusal& context)
{
    for (std::size_t index = 0; index < questions.size() && index < unnamed; ++index)
        if (named[index])
            return Refusal{context.message + questions[index].answer + " is given twice",
                           context.help};
    return Refusal{context.message + "unexpected argument " + quoted(left_over), context.help};
}

// The first option given that only a generator's run takes, as it was
// spelt; "" for none.
std::string generator_option(const OptionsGiven& words)
{
    return first_given(words, SCOPE_GENERATOR_RUN);
}

// The first option given that shapes a run (the menu's too: --backup).
std::string run_option(const OptionsGiven& words)
{
    return first_given(words, SCOPE_RUN);
}

}  // namespace

std::optional<Refusal> split_answers(const Generator& generator, const OptionsGiven& words,
                                     const Refusal& context, std::vector<std::string>& texts,
                                     std::vector<bool>& named, std::vector<std::string>& positional)
{
    const std::vector<Question>& questions = generator.questions;
    texts.assign(questions.size(), "");
    named.assign(questions.size(), false);
    for (std::size_t index = 1; index < words.words.size(); ++index) {
        const std::string& word = words.words[index];
        std::optional<std::size_t> found = named_question(generator, word);
        std::string name = word.substr(0, word.find('='));
        const Question* slip = found || name.size() == word.size() || name.empty()
                                   ? nullptr
                                   : answer_slipped(generator, name);
        if (slip != nullptr)
            return Refusal{context.message + "no answer named " + quoted(name) + "; did you mean " +
                               slip->answer + "?",
                           context.help};
        if (!found) {
            positional.push_back(word);
            continue;
        }
        if (named[*found])
            return Refusal{context.message + questions[*found].answer + " is given twice",
                           context.help};
        texts[*found] = word.substr(questions[*found].answer.size() + 1);
        named[*found] = true;
    }
    return std::nullopt;
}

namespace {

// The answer the command line takes for the question at `index`: its word,
// else (asked) the kept answer, else its default; checked into `answers`.
// Why it is refused, or nothing.
std::optional<Refusal> take_answer(const Generator& generator, std::size_t index, bool asked,
                                   bool given, std::string& text, const KeptAnswers* kept,
                                   Answers& answers, const Refusal& context)
{
    const Question& question = generator.questions[index];
    const KeptAnswer* kept_one =
        given || !asked || kept == nullptr ? nullptr : kept_answer(*kept, question.answer);
    if (kept_one != nullptr) {
        if (std::optional<std::string> misfit = kept_misfit(question, *kept_one))
            return Refusal{context.message + "the kept answer " + question.answer + " " + *misfit +
                               "; give it anew",
                           context.help};
        text = kept_one->text;
        given = true;
    }
    if (!asked && given)
        return Refusal{context.message + question.answer + " is asked only when " +
                           condition_text(generator, question),
                       context.help};
    if (!given) {
        text = default_of(generator, index, answers);
        if (asked && text.empty())
            return Refusal{context.message + question.answer + " is missing", context.help};
        if (text.empty())
            return std::nullopt;  // not asked, and without a value
    }
    std::optional<std::string> refused = check_answer(question, text, answers.at(index));
    answers.at(index).followed = !given && question.default_from != NO_QUESTION;
    if (refused)
        return Refusal{context.message + (kept_one != nullptr ? "the kept answer " : "") +
                           question.answer + " " + quoted(text) + " " + *refused +
                           (kept_one != nullptr ? "; give it anew" : ""),
                       context.help};
    return std::nullopt;
}

// Checks the answers given after the generator's name, question by
// question as the dialogue asks them: one asked (as the answers before it
// say) takes its answer by name, else the next argument in order, else the
// kept answer, else its default; one not asked may not be given one.
std::variant<Command, Refusal> check_answers(const Generator& generator, const OptionsGiven& words,
                                             const Refusal& context, const KeptAnswers* kept)
{
    std::vector<std::string> texts;
    std::vector<bool> named;
    std::vector<std::string> positional;
    if (std::optional<Refusal> refusal =
            split_answers(generator, words, context, texts, named, positional))
        return *refusal;
    const std::vector<Question>& questions = generator.questions;
    // More words than questions left to answer are too many, whatever is asked.
    auto unnamed = static_cast<std::size_t>(std::count(named.begin(), named.end(), false));
    if (positional.size() > unnamed)
        return too_many_answers(questions, named, positional.size(), positional[unnamed], context);
    Command command{GENERATOR_SCRIPT, words.output, &generator, Answers(generator), {}};
    std::size_t next_word = 0;
    std::optional<Refusal> refusal;
    walk_answers(generator, named, positional, *command.answers, next_word, texts,
                 [&](std::size_t index, bool asked, bool given) {
                     refusal = take_answer(generator, index, asked, given, texts[index], kept,
                                           *command.answers, context);
                     return !refusal;
                 });
    if (refusal)
        return *refusal;
    if (next_word < positional.size())
        return too_many_answers(questions, named, positional.size(), positional[next_word],
                                context);
    return command;
}

std::variant<Command, Refusal> for_generator(const Generator& generator, const OptionsGiven& words,
                                             const KeptReader& read_kept)
{
    Refusal context{std::string(generator.name) + ": ",
                    std::string("script-generator ") + generator.name + " --help"};
    std::string shaping = run_option(words);
    if (!shaping.empty() && !words.request.empty() && words.action != SHOW_HELP)
        return Refusal{"option " + quoted(shaping) + " does not go with " + quoted(words.request)};
    if (words.action == SHOW_GENERATOR) {
        if (words.words.size() > 1)
            return Refusal{"unexpected argument " + quoted(words.words[1])};
        if (words.given(file_option().name))
            return Refusal{"option " + quoted(words.spelling(file_option().name)) +
                           " does not go with " + quoted(words.request)};
        return Command{SHOW_GENERATOR, words.output, &generator, std::nullopt, {}};
    }
    if (!words.request.empty()) {
        if (words.action == SHOW_HELP)
            return Command{GENERATOR_HELP, words.output, &generator, std::nullopt, {}};
        return Refusal{context.message + "option " + quoted(words.request) +
                           " does not go with a generator",
                       context.help};
    }
    std::optional<KeptFile> kept;
    bool again = words.given("--again");
    if (again && read_kept)
        kept = read_kept(generator);
    if (again && kept && !kept->answers && !kept->unusable.empty())
        return Refusal{kept->unusable, context.help};
    if (again && !(kept && kept->answers))
        return Refusal{"no answers kept for " + generator.name + " yet", context.help};
    // A generator that asks nothing writes its script as it would with answers.
    bool asks = !generator.questions.empty();
    if (words.words.size() > 1 || words.given("--defaults") || again ||
        (!asks && words.output == "-")) {
        std::variant<Command, Refusal> checked =
            check_answers(generator, words, context, kept ? &*kept->answers : nullptr);
        if (Command* command = std::get_if<Command>(&checked); command != nullptr)
            command->kept = std::move(kept);
        return checked;
    }
    return Command{GENERATOR_DIALOGUE, words.output, &generator, std::nullopt, {}};
}

// --new NAME: a name that no generator has, and nothing else.
std::variant<Command, Refusal> new_generator(const OptionsGiven& words, const std::string& shaping)
{
    std::string other = !shaping.empty() ? shaping : words.spelling(file_option().name);
    if (!other.empty())
        return Refusal{"option " + quoted(other) + " does not go with " + quoted(words.request)};
    if (words.words.size() != 1)
        return Refusal{"option " + quoted(words.request) + " needs one generator's name"};
    const std::string& name = words.words[0];
    if (!is_generator_name(name))
        return Refusal{quoted(name) +
                       " is not a generator's name (a-z, 0-9 and '-', starting with a letter, "
                       "and no Windows device's)"};
    if (find_generator(name) != nullptr)
        return Refusal{"the name " + quoted(name) + " is taken by another generator"};
    return Command{NEW_GENERATOR, words.output, nullptr, std::nullopt, words.words};
}

// What the run's options ask of its writes, on a command that runs.
std::variant<Command, Refusal> with_run_options(std::variant<Command, Refusal> read,
                                                const OptionsGiven& words)
{
    Command* command = std::get_if<Command>(&read);
    if (command == nullptr)
        return read;
    for (const Option& option : options())
        if (option.apply != nullptr && words.given(option.name))
            if (std::optional<std::string> problem = option.apply(words, option, command->run))
                return Refusal{*problem};
    command->output_given = words.given(file_option().name);
    return read;
}

// The command of no generator: the menu, or a request alone. Nothing it
// says depends on the generator files, which are read only once it holds.
std::variant<Command, Refusal> without_generator(const OptionsGiven& words,
                                                 const std::string& shaping)
{
    if (words.action == SHOW_GENERATOR)
        return Refusal{"option " + quoted(words.request) + " needs a generator"};
    // --help --verbose: all of it, where --help alone fits a screen.
    if (words.action == SHOW_HELP && words.given("--verbose") &&
        shaping == words.spelling("--verbose")) {
        if (words.given(file_option().name))
            return Refusal{"option " + quoted(words.spelling(file_option().name)) +
                           " does not go with " + quoted(words.request)};
        return with_run_options(Command{SHOW_HELP, words.output, nullptr, std::nullopt, {}}, words);
    }
    if (!words.request.empty() && !shaping.empty())
        return Refusal{"option " + quoted(shaping) + " does not go with " + quoted(words.request)};
    if (std::string only = generator_option(words); !only.empty())
        return Refusal{"option " + quoted(only) + " needs a generator"};
    if (!words.request.empty()) {
        if (words.given(file_option().name))
            return Refusal{"option " + quoted(words.spelling(file_option().name)) +
                           " does not go with " + quoted(words.request)};
        return Command{words.action, words.output, nullptr, std::nullopt, {}};
    }
    if (words.output == "-")
        return Refusal{"the menu needs a file to write, not '-'"};
    return with_run_options(Command{RUN_MENU, words.output, nullptr, std::nullopt, {}}, words);
}
}  // namespace

std::variant<Command, Refusal> read_command_line(const std::vector<std::string>& arguments,
                                                 const GeneratorLoader& load,
                                                 const KeptReader& read_kept)
{
    OptionsGiven words;
    words.output = SCRIPT_FILE;
    if (std::optional<Refusal> refusal = split(arguments, words))
        return *refusal;
    std::string shaping = run_option(words);
    if (words.action == CHECK_FILES) {
        if (!shaping.empty())
            return Refusal{"option " + quoted(shaping) + " does not go with " +
                           quoted(words.request)};
        if (words.words.empty())
            return Refusal{"option " + quoted(words.request) + " needs a generator file"};
        if (words.given(file_option().name))
            return Refusal{"option " + quoted(words.spelling(file_option().name)) +
                           " does not go with " + quoted(words.request)};
        return Command{CHECK_FILES, words.output, nullptr, std::nullopt, words.words};
    }
    std::variant<Command, Refusal> alone = without_generator(words, shaping);
    if (words.words.empty() && std::holds_alternative<Refusal>(alone))
        return alone;  // said before the generator files (and their problems)
    std::vector<std::string> broken;
    const Option* request = words.request.empty() ? nullptr : option_spelt(words.request);
    if ((request == nullptr || request->reads_generators) && load) {
        std::variant<std::vector<std::string>, Refusal> loaded =
            load(words.folders, words.words.empty() ? "" : words.words[0]);
        if (const Refusal* refusal = std::get_if<Refusal>(&loaded))
            return *refusal;
        broken = std::get<std::vector<std::string>>(loaded);
    }
    if (words.action == NEW_GENERATOR)
        return new_generator(words, shaping);
    if (!words.words.empty()) {
        const Generator* generator = find_generator(words.words[0]);
        if (generator == nullptr &&
            std::find(broken.begin(), broken.end(), words.words[0]) != broken.end())
            return Refusal{"", "", USAGE_ERROR};  // the file's problem is reported already
        if (generator == nullptr && words.action == SHOW_GENERATOR)
            return Refusal{"there is no generator named " + quoted(words.words[0]) +
                           "; --list lists them"};
        if (generator == nullptr)
            return Refusal{"unknown argument " + quoted(words.words[0])};
        return with_run_options(for_generator(*generator, words, read_kept), words);
    }
    return alone;
}

void walk_answers(const Generator& generator, const std::vector<bool>& named,
                  const std::vector<std::string>& positional, const Answers& answers,
                  std::size_t& next_word, std::vector<std::string>& texts,
                  const std::function<bool(std::size_t index, bool asked, bool given)>& take)
{
    for (std::size_t index = 0; index < generator.questions.size(); ++index) {
        bool asked = is_asked(generator, generator.questions[index], answers);
        bool given = named[index];
        if (!given && asked && next_word < positional.size()) {
            texts[index] = positional[next_word++];
            given = true;
        }
        if (!take(index, asked, given))
            return;
    }
}
