#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "base/process.h"
#include "base/visible_text.h"

namespace {

// `text` with the script file's name, spelt once, in place of each @SCRIPT@.
std::string with_script_file(std::string text)
{
    const std::string mark = "@SCRIPT@";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.replace(at, mark.size(), SCRIPT_FILE);
    return text;
}

const char* const SYNOPSIS_TAIL =
    "       script-generator GENERATOR [-o FILE]       that entry's questions alone\n"
    "       script-generator GENERATOR --defaults [ANSWER=VALUE...] [-o FILE]\n"
    "                                                  every other answer its default\n"
    "       script-generator GENERATOR --help\n"
    "       script-generator --check FILE...           check generator files\n"
    "       script-generator --show GENERATOR          its generator file\n"
    "       script-generator --help | --keys | --list | --version\n";

// The program's description; @SCRIPT@ stands for the script file's name.
const char* const DESCRIPTION =
    "\n"
    "Writes small game scripts from the answers to a few questions.\n"
    "\n"
    "The menu shows six entries. Up and Down move the cyan highlight; Backspace\n"
    "chooses the highlighted entry, and the program then waits for a line: press\n"
    "Enter. Entry 1 (actor) asks its questions at once. Entries 2, 3 and 4\n"
    "(vehicle, weapon, guard) show nothing until one more Enter, and take the\n"
    "first character of that line: press Enter again before the first answer.\n"
    "The entry writes the script to @SCRIPT@ in the current directory\n"
    "and prints it. Ctrl+C ends the program.\n"
    "\n"
    "A generator named with its answers writes its script and says nothing;\n"
    "named alone, it asks its questions, writes the script, shows it and ends.\n"
    "Keys are key ids or key names as --keys lists them, in any case and with\n"
    "or without spaces (F5, pageup, \"Num 0\"); a number is always a key id.\n"
    "Answers come in the order of the questions, or by name as ANSWER=VALUE.\n"
    "\n"
    "Generator files (TOML) add generators of your own: questions of the kinds\n"
    "key, number, name, count, choice and yes-no, each with an optional\n"
    "default, and a template whose sections repeat over a count or stand on a\n"
    "yes-no answer; --show NAME prints a built-in one as such a file. A\n"
    "question may be asked only when earlier answers say so (when), a choice\n"
    "may take several picks (multiple), a name only some characters (chars).\n"
    "At a terminal a refused answer is said with its reason and asked again.\n"
    "\n"
    "The questions ask for key ids, the numbers of the keys that the script's\n"
    "is_key_pressed takes; --keys lists them.\n"
    "\n"
    "When standard input is not a terminal, its bytes drive the program: arrow\n"
    "sequences and DEL for the menu, lines for the answers. It then ends at the\n"
    "end of its input, for example:\n"
    "  printf '\\x7f\\n66 67 ABCD 2\\n' | script-generator\n"
    "\n"
    "Environment: NO_COLOR set to a non-empty value turns off colour (the\n"
    "highlighted entry then shows in reverse video); with TERM=dumb a '>' marks it.\n"
    "\n"
    "  -o, --output FILE  write the script to FILE instead of @SCRIPT@;\n"
    "                     '-' writes it to standard output (not with the menu)\n"
    "  --                 what follows is answers, not options\n"
    "  --defaults         with a generator: write its script without asking, each\n"
    "                     question not answered taking its default\n"
    "  --help             show this help and exit\n"
    "  --keys             list the key ids of the keys a script can wait for, and exit\n"
    "  --list             list the generators and what each writes, and exit\n"
    "  --version          show the version and exit\n"
    "  --generators DIR   read the generator files in DIR too (before the user's own)\n"
    "  --check FILE...    check generator files: nothing and status 0 when right,\n"
    "                     else each problem and status 2\n"
    "  --show GENERATOR   print GENERATOR's generator file (a built-in's written as\n"
    "                     one: the start of a generator of your own), and exit\n";

// The arguments split into words and options.
struct Words {
    std::vector<std::string> words;  // the words that are not options
    std::string output = SCRIPT_FILE;
    std::string output_option;         // -o or --output, when given
    std::string option;                // --help, --keys, --list, --version or --check, when given
    std::vector<std::string> folders;  // --generators DIR
    bool defaults = false;             // --defaults
};

// The text in quotes, its control bytes shown as cat -v shows them (^[), so
// that a refusal never sends them to the terminal.
std::string quoted(const std::string& text)
{
    return "'" + visible_text(text) + "'";
}

bool is_help(const std::string& word)
{
    const char* native = native_help_switch();
    return word == "--help" || (native != nullptr && word == native);
}

bool is_showing_option(const std::string& word)
{
    return is_help(word) || word == "--keys" || word == "--list" || word == "--version" ||
           word == "--check" || word == "--show";
}

// -o FILE, --output FILE or --output=FILE (and the same for --generators):
// the option's value, taken from the argument or the next one.
std::optional<Refusal> option_value(const std::vector<std::string>& arguments, std::size_t& index,
                                    const std::string& long_name, std::string& value,
                                    std::string& spelt)
{
    const std::string& word = arguments[index];
    bool joined = word.rfind(long_name + "=", 0) == 0;
    const char* needs = long_name == "--output" ? " needs a file" : " needs a folder";
    if (!joined && index + 1 >= arguments.size())
        return Refusal{"option " + quoted(word) + needs};
    value = joined ? word.substr(long_name.size() + 1) : arguments[++index];
    spelt = joined ? long_name : word;
    if (value.empty())
        return Refusal{"option " + quoted(joined ? word : spelt) + needs};
    return std::nullopt;
}

// A word that begins with '-' and is not a negative number, nor "-" itself.
bool looks_like_option(const std::string& word)
{
    return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

std::optional<Refusal> take_option(Words& words, const std::string& word)
{
    if (words.option.empty()) {
        words.option = word;
        return std::nullopt;
    }
    if (words.option == word)
        return Refusal{"option " + quoted(word) + " is given twice"};
    return Refusal{"options " + quoted(words.option) + " and " + quoted(word) +
                   " do not go together"};
}

// Splits the arguments into words and options, or refuses them.
std::optional<Refusal> split(const std::vector<std::string>& arguments, Words& words)
{
    bool options_ended = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (options_ended || !(looks_like_option(word) || is_help(word))) {
            words.words.push_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (word == "-o" || word == "--output" || word.rfind("--output=", 0) == 0) {
            if (std::optional<Refusal> refusal =
                    option_value(arguments, index, "--output", words.output, words.output_option))
                return refusal;
        } else if (word == "--generators" || word.rfind("--generators=", 0) == 0) {
            std::string folder;
            std::string spelt;
            if (std::optional<Refusal> refusal =
                    option_value(arguments, index, "--generators", folder, spelt))
                return refusal;
            words.folders.push_back(folder);
        } else if (word == "--defaults") {
            if (words.defaults)
                return Refusal{"option '--defaults' is given twice"};
            words.defaults = true;
        } else if (is_showing_option(word)) {
            if (std::optional<Refusal> refusal = take_option(words, word))
                return refusal;
        } else {
            return Refusal{"unknown argument " + quoted(word)};
        }
    }
    return std::nullopt;
}

// The edits (a letter put in, taken out or changed) between two names in
// capitals, or more than `most` when there are more.
std::size_t edits_between(const std::string& one, const std::string& other, std::size_t most)
{
    std::size_t longer = std::max(one.size(), other.size());
    if (longer - std::min(one.size(), other.size()) > most)
        return most + 1;
    std::vector<std::size_t> row(other.size() + 1);
    for (std::size_t column = 0; column <= other.size(); ++column)
        row[column] = column;
    for (std::size_t line = 1; line <= one.size(); ++line) {
        std::size_t diagonal = row[0];
        row[0] = line;
        for (std::size_t column = 1; column <= other.size(); ++column) {
            std::size_t above = row[column];
            bool same = std::toupper(static_cast<unsigned char>(one[line - 1])) ==
                        std::toupper(static_cast<unsigned char>(other[column - 1]));
            row[column] = std::min({above + 1, row[column - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[other.size()];
}

// The answer that `name`, named by none, is most likely a slip for: one
// that differs only in letter case, or by one or two letters (but never
// all of its own).
const Question* answer_slipped(const Generator& generator, const std::string& name)
{
    const Question* nearest = nullptr;
    std::size_t fewest = 3;
    for (const Question& question : generator.questions) {
        std::size_t most = std::min<std::size_t>(2, question.answer.size() - 1);
        std::size_t edits = edits_between(name, question.answer, most);
        if (edits <= most && edits < fewest) {
            nearest = &question;
            fewest = edits;
        }
    }
    return nearest;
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

// Which text answers each question: ANSWER=VALUE by name, anywhere; each
// other argument the first question not answered yet; a default for those
// left out. Texts stay empty for none.
std::optional<Refusal> texts_of_answers(const Generator& generator, const Words& words,
                                        const Refusal& context, std::vector<std::string>& texts,
                                        std::vector<bool>& given)
{
    const std::vector<Question>& questions = generator.questions;
    texts.assign(questions.size(), "");
    given.assign(questions.size(), false);
    std::vector<std::string> positional;
    for (std::size_t index = 1; index < words.words.size(); ++index) {
        const std::string& word = words.words[index];
        std::optional<std::size_t> named = named_question(generator, word);
        std::string name = word.substr(0, word.find('='));
        const Question* slip = named || name.size() == word.size() || name.empty()
                                   ? nullptr
                                   : answer_slipped(generator, name);
        if (slip != nullptr)
            return Refusal{context.message + "no answer named " + quoted(name) + "; did you mean " +
                               slip->answer + "?",
                           context.help};
        if (!named) {
            positional.push_back(word);
            continue;
        }
        if (given[*named])
            return Refusal{context.message + questions[*named].answer + " is given twice",
                           context.help};
        texts[*named] = word.substr(questions[*named].answer.size() + 1);
        given[*named] = true;
    }
    const std::vector<bool> named = given;
    std::size_t next = 0;
    for (const std::string& word : positional) {
        while (next < questions.size() && given[next])
            ++next;
        if (next == questions.size())
            return too_many_answers(questions, named, positional.size(), word, context);
        texts[next] = word;
        given[next] = true;
    }
    for (std::size_t index = 0; index < questions.size(); ++index) {
        if (given[index] || !questions[index].when.empty())
            continue;  // one asked only when... is known missing only once the others are read
        if (questions[index].default_text.empty())
            return Refusal{context.message + questions[index].answer + " is missing", context.help};
        texts[index] = questions[index].default_text;  // checked when its file was read
    }
    return std::nullopt;
}

// Checks each answer given after the generator's name.
std::variant<Command, Refusal> check_answers(const Generator& generator, const Words& words,
                                             const Refusal& context)
{
    std::vector<std::string> texts;
    std::vector<bool> given;
    if (std::optional<Refusal> refusal = texts_of_answers(generator, words, context, texts, given))
        return *refusal;
    Command command{GENERATOR_SCRIPT, words.output, &generator, Answers(generator), {}};
    const std::vector<Question>& questions = generator.questions;
    for (std::size_t index = 0; index < questions.size(); ++index) {
        const Question& question = questions[index];
        bool asked = is_asked(generator, question, *command.answers);
        if (!asked && given[index])
            return Refusal{context.message + question.answer + " is asked only when " +
                               condition_text(generator, question),
                           context.help};
        if (!given[index] && !question.when.empty()) {
            if (asked && question.default_text.empty())
                return Refusal{context.message + question.answer + " is missing", context.help};
            texts[index] = question.default_text;
            if (texts[index].empty())
                continue;  // not asked, and without a value
        }
        std::optional<std::string> refused =
            check_answer(questions[index], texts[index], command.answers->at(index));
        if (refused)
            return Refusal{context.message + questions[index].answer + " " + quoted(texts[index]) +
                               " " + *refused,
                           context.help};
    }
    return command;
}

std::variant<Command, Refusal> for_generator(const Generator& generator, const Words& words)
{
    Refusal context{std::string(generator.name) + ": ",
                    std::string("script-generator ") + generator.name + " --help"};
    if (words.defaults && !words.option.empty() && !is_help(words.option))
        return Refusal{"option '--defaults' does not go with " + quoted(words.option)};
    if (words.option == "--show") {
        if (words.words.size() > 1)
            return Refusal{"unexpected argument " + quoted(words.words[1])};
        if (!words.output_option.empty())
            return Refusal{"option " + quoted(words.output_option) + " does not go with '--show'"};
        return Command{SHOW_GENERATOR, words.output, &generator, std::nullopt, {}};
    }
    if (!words.option.empty()) {
        if (is_help(words.option))
            return Command{GENERATOR_HELP, words.output, &generator, std::nullopt, {}};
        return Refusal{context.message + "option " + quoted(words.option) +
                           " does not go with a generator",
                       context.help};
    }
    if (words.words.size() > 1 || words.defaults)
        return check_answers(generator, words, context);
    if (words.output == "-")
        return Refusal{context.message + "the questions need a file to write, not '-'",
                       context.help};
    return Command{GENERATOR_DIALOGUE, words.output, &generator, std::nullopt, {}};
}

Action showing(const std::string& option)
{
    return option == "--keys"      ? SHOW_KEYS
           : option == "--list"    ? SHOW_LIST
           : option == "--version" ? SHOW_VERSION
                                   : SHOW_HELP;
}

std::size_t longest_name()
{
    std::size_t longest = 0;
    for (const Generator* generator : generators())
        longest = std::max(longest, generator->name.size());
    return longest;
}

std::string padded(const std::string& text, std::size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string arguments_of(const Generator& generator)
{
    std::string text;
    for (const Question& question : generator.questions)
        text.append(text.empty() ? "" : " ").append(question.answer);
    return text;
}

// The words of `text` in lines of at most `width` columns (but for a longer
// word), each ended by a line feed.
std::string wrapped(const std::string& text, std::size_t width)
{
    std::istringstream words(text);
    std::string result, line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            result += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return result + line + '\n';
}

// The answers that take a key: "CREATE-KEY and DELETE-KEY".
std::string key_answers(const Generator& generator)
{
    std::vector<std::string> keys;
    for (const Question& question : generator.questions)
        if (question.kind == ANSWER_KEY)
            keys.emplace_back(question.answer);
    std::string text;
    for (std::size_t index = 0; index < keys.size(); ++index)
        text.append(index == 0                 ? ""
                    : index + 1 == keys.size() ? " and "
                                               : ", ")
            .append(keys[index]);
    return text;
}

}  // namespace

std::variant<Command, Refusal> read_command_line(const std::vector<std::string>& arguments,
                                                 const GeneratorLoader& load)
{
    Words words;
    if (std::optional<Refusal> refusal = split(arguments, words))
        return *refusal;
    if (words.option == "--check") {
        if (words.defaults)
            return Refusal{"option '--defaults' does not go with '--check'"};
        if (words.words.empty())
            return Refusal{"option '--check' needs a generator file"};
        if (!words.output_option.empty())
            return Refusal{"option " + quoted(words.output_option) + " does not go with '--check'"};
        return Command{CHECK_FILES, words.output, nullptr, std::nullopt, words.words};
    }
    std::vector<std::string> broken;
    if (words.option != "--keys" && words.option != "--version" && load) {
        std::variant<std::vector<std::string>, Refusal> loaded =
            load(words.folders, words.words.empty() ? "" : words.words[0]);
        if (const Refusal* refusal = std::get_if<Refusal>(&loaded))
            return *refusal;
        broken = std::get<std::vector<std::string>>(loaded);
    }
    if (!words.words.empty()) {
        const Generator* generator = find_generator(words.words[0]);
        if (generator == nullptr &&
            std::find(broken.begin(), broken.end(), words.words[0]) != broken.end())
            return Refusal{"", "", USAGE_ERROR};  // the file's problem is reported already
        if (generator == nullptr)
            return Refusal{"unknown argument " + quoted(words.words[0])};
        return for_generator(*generator, words);
    }
    if (words.option == "--show")
        return Refusal{"option '--show' needs a generator"};
    if (words.defaults)
        return Refusal{"option '--defaults' needs a generator"};
    if (!words.option.empty()) {
        if (!words.output_option.empty())
            return Refusal{"option " + quoted(words.output_option) + " does not go with " +
                           quoted(words.option)};
        return Command{showing(words.option), words.output, nullptr, std::nullopt, {}};
    }
    if (words.output == "-")
        return Refusal{"the menu needs a file to write, not '-'"};
    return Command{RUN_MENU, words.output, nullptr, std::nullopt, {}};
}

namespace {

// What the help says of a question beside its text: its choices, its
// default and when it is asked, if it has them.
std::string answer_note(const Generator& generator, const Question& question)
{
    std::string note;
    for (std::size_t index = 0; index < question.choices.size(); ++index)
        note += (index == 0                             ? ""
                 : index + 1 == question.choices.size() ? " or "
                                                        : ", ") +
                question.choices[index].name;
    if (question.kind == ANSWER_YES_NO)
        note = "yes or no";
    if (question.multiple)
        note = "from " + std::to_string(question.min) + " to " + std::to_string(question.max) +
               " of " + note + ", with commas between";
    if (!question.chars_text.empty())
        note = "characters: " + question.chars_text;
    if (!question.default_text.empty())
        note += (note.empty() ? "default: " : "; default: ") + question.default_text;
    if (!question.when.empty())
        note +=
            (note.empty() ? "asked when " : "; asked when ") + condition_text(generator, question);
    return note.empty() ? "" : " (" + note + ")";
}

}  // namespace

std::string program_help()
{
    std::size_t name_width = longest_name() + 1;
    std::size_t arguments_width = 0;
    for (const Generator* generator : generators())
        arguments_width = std::max(arguments_width, arguments_of(*generator).size() + 1);
    std::string text = padded("Usage: script-generator [-o FILE]", 63) + "the menu\n";
    for (const Generator* generator : generators())
        text += "       script-generator " + padded(generator->name, name_width) +
                padded(arguments_of(*generator), arguments_width) + "[-o FILE]\n";
    std::string folder = user_generator_folder();
    return text + SYNOPSIS_TAIL + with_script_file(DESCRIPTION) +
           "\nYour own generators are read from the generator files (*.toml) in\n  " +
           (folder.empty() ? "(no folder: " + missing_generator_folder() + ")" : folder) + "\n";
}

std::string generator_help(const Generator& generator)
{
    std::ostringstream text;
    text << "Usage: script-generator " << generator.name << ' ' << arguments_of(generator)
         << " [-o FILE]\n"
         << "       script-generator " << generator.name << " [-o FILE]\n"
         << "       script-generator " << generator.name
         << " --defaults [ANSWER=VALUE...] [-o FILE]\n"
         << '\n'
         << wrapped("Writes a script for " + std::string(generator.summary) + ".", 79)
         << "Each argument answers one question of the menu's entry, in this order, or\n"
         << "by its name as ANSWER=VALUE anywhere:\n\n";
    for (const Question& question : generator.questions)
        text << "  " << padded(question.answer, 12) << '"' << question.text << '"'
             << answer_note(generator, question) << '\n';
    text << '\n';
    if (std::string keys = key_answers(generator); !keys.empty())
        text << keys
             << (keys.find(' ') == std::string::npos ? " takes a key id or key name"
                                                     : " take key ids or key names")
             << "; --keys lists them.\n";
    text << "Without answers the questions are asked, and the script is shown once\n"
         << "written. With --defaults nothing is asked: each question not answered\n"
         << "takes its default. -o FILE writes to FILE instead of " << SCRIPT_FILE
         << ",\n'-' to standard output.\n";
    return text.str();
}

std::string generator_list()
{
    std::string text;
    for (const Generator* generator : generators()) {
        text += padded(generator->name, longest_name() + 2) + generator->summary;
        text += generator->source.empty() ? "\n" : " [" + visible_text(generator->source) + "]\n";
    }
    return text;
}
