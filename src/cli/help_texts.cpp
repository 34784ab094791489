#include "help_texts.h"

#include <algorithm>
#include <sstream>

#include "base/visible_text.h"
#include "dialogue/dialogue.h"
#include "generators/answers.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"
#include "generators/generator_script.h"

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
    "       script-generator GENERATOR --again [ANSWER=VALUE...] [-o FILE]\n"
    "                                                  the answers of the last run\n"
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
    "Each run keeps the answers it was given, for --again and as the defaults a\n"
    "generator file's questions offer, in the user's state folder\n"
    "($XDG_STATE_HOME/script-generator/answers, %LOCALAPPDATA% on Windows).\n"
    "\n"
    "Environment: NO_COLOR set to a non-empty value turns off colour (the\n"
    "highlighted entry then shows in reverse video); with TERM=dumb a '>' marks it.\n"
    "VERSION_CONTROL and SIMPLE_BACKUP_SUFFIX choose the backups, as for GNU tools.\n"
    "\n"
    "  -o, --output FILE  write the script to FILE instead of @SCRIPT@;\n"
    "                     '-' writes it to standard output (not with the menu)\n"
    "  --                 what follows is answers, not options\n"
    "  --defaults         with a generator: write its script without asking, each\n"
    "                     question not answered taking its default\n"
    "  --again            with a generator: write its script from the answers of its\n"
    "                     last run, each answer given replacing the one kept\n"
    "  -b, --backup[=CONTROL]\n"
    "                     keep the script a write replaces: CONTROL is simple\n"
    "                     (FILE~), numbered (FILE.~N~) or existing (numbered where\n"
    "                     numbered backups are, the default), as GNU cp takes it\n"
    "  -v, --verbose      with a generator: say where the script went\n"
    "  --help             show this help and exit\n"
    "  --keys             list the key ids of the keys a script can wait for, and exit\n"
    "  --list             list the generators and what each writes, and exit\n"
    "  --version          show the version and exit\n"
    "  --generators DIR   read the generator files in DIR too (before the user's own)\n"
    "  --check FILE...    check generator files: nothing and status 0 when right,\n"
    "                     else each problem and status 2\n"
    "  --show GENERATOR   print GENERATOR's generator file (a built-in's written as\n"
    "                     one: the start of a generator of your own), and exit\n";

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
    for (const Question& question : generator.questions) {
        text.append(text.empty() ? "" : " ");
        text.append(question.when.empty() ? question.answer : "[" + question.answer + "]");
    }
    return text;
}

bool asks_only_sometimes(const Generator& generator)
{
    return std::any_of(generator.questions.begin(), generator.questions.end(),
                       [](const Question& question) { return !question.when.empty(); });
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
         << "       script-generator " << generator.name << " --again [ANSWER=VALUE...] [-o FILE]\n"
         << '\n'
         << wrapped("Writes a script for " + std::string(generator.summary) + ".", 79)
         << "Each argument answers one question of the menu's entry, in this order, or\n"
         << "by its name as ANSWER=VALUE anywhere:\n\n";
    for (const Question& question : generator.questions)
        text << "  " << padded(question.answer, 12) << '"' << question.text << '"'
             << answer_note(generator, question) << '\n';
    text << '\n';
    if (asks_only_sometimes(generator))
        text << "A question in brackets is asked only when the answers before it say so;\n"
             << "the arguments in order answer the questions asked, skipping the others.\n\n";
    if (std::string keys = key_answers(generator); !keys.empty())
        text << keys
             << (keys.find(' ') == std::string::npos ? " takes a key id or key name"
                                                     : " take key ids or key names")
             << "; --keys lists them.\n";
    text << "Without answers the questions are asked, and the script is shown once\n"
         << "written. With --defaults nothing is asked: each question not answered\n"
         << "takes its default. With --again nothing is asked either: each question\n"
         << "not answered takes the answer kept from the last run. -o FILE writes to\n"
         << "FILE instead of " << SCRIPT_FILE << ", '-' to standard output.\n";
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
