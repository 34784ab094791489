#include "help_texts.h"

#include <algorithm>
#include <sstream>

#include "base/english_list.h"
#include "base/visible_text.h"
#include "dialogue/dialogue.h"
#include "generators/answer_kinds.h"
#include "generators/answers.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"
#include "options.h"

namespace {

// `text` with `value` in place of each `mark`.
std::string with_marks(std::string text, const std::string& mark, const std::string& value)
{
    // The search goes on behind the value just put in, so a value that contains the mark is not
    // replaced again and the loop ends. The mark must not be empty: an empty one is found at every
    // position.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// `text` with the script file's name, spelt once, in place of each @SCRIPT@.
std::string with_script_file(const std::string& text)
{
    return with_marks(text, "@SCRIPT@", SCRIPT_FILE);
}

// Fills with spaces up to `width` and never cuts: a longer text comes back as it is. The
// comparison comes before the subtraction because the sizes are unsigned and would wrap round.
// Width is counted in bytes.
std::string padded(const std::string& text, std::size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// "[-o FILE]": how a usage line names the file option.
std::string output_usage()
{
    const Option& file = file_option();
    return std::string("[") + file.letter + " " + file.value + "]";
}

// The usage line `usage` of an option (GENERATOR standing for `name`),
// after "       script-generator ", its note (if any) at column 50.
std::string usage_line(std::string usage, const char* note, const std::string& name = "GENERATOR")
{
    // The marks go first, since the choice of where the note stands depends on the final length of
    // the line.
    usage = with_marks(usage, "@OUTPUT@", output_usage());
    // Only a leading GENERATOR gives way to the name (9 is the word's length); in "--show
    // GENERATOR" it is the option's value and stays.
    if (usage.rfind("GENERATOR", 0) == 0)
        usage.replace(0, 9, name);
    std::string line = "       script-generator " + usage;
    if (note == nullptr)
        return line + '\n';
    // The fixed start takes 24 columns, so a usage of 26 or more pushes the note to a line of its
    // own. "--check FILE..." ends at 39 and is padded to 50; the --defaults line, with "[-o FILE]"
    // put in, reaches 72 and has its note below.
    if (line.size() >= 50)  // the note under it
        return line + '\n' + padded("", 50) + note + '\n';
    return padded(line, 50) + note + '\n';
}

// The usage lines of the options that have one: those that shape a
// generator's run, then the others, then the requests that take nothing on
// one line.
std::string options_usage()
{
    // Two passes over the table group the lines while each group keeps the table's order. An
    // option without a usage text is passed over here.
    std::string text;
    for (bool generator_run : {true, false})
        for (const Option& option : options())
            if (option.usage != nullptr && (option.scope == SCOPE_GENERATOR_RUN) == generator_run)
                text += usage_line(option.usage, option.usage_note);
    // Requests with an empty value share one line, "--help | --keys | --list | --version". Those
    // that take a value, such as --show, are left to their own usage lines.
    std::string alone;
    for (const Option& option : options())
        if (option.kind == OPTION_REQUEST && std::string(option.value).empty())
            alone += (alone.empty() ? "" : " | ") + std::string(option.name);
    return text + usage_line(alone, nullptr);
}

// The options' help: those that shape a run first, then the rest; each
// option's text at column 21, beside it or under it.
std::string options_help()
{
    std::string text;
    for (bool shapes_run : {true, false})
        for (const Option& option : options()) {
            // The grouping goes by kind, not by scope as in options_usage(): the file option and
            // "--" count as shaping a run here, though their scope is SCOPE_OWN.
            bool shaping = option.kind != OPTION_REQUEST && option.kind != OPTION_FOLDER;
            if (shaping != shapes_run)
                continue;
            std::string spelling = "  " + option_synopsis(option);
            // Up to 19 characters leave at least two spaces before the text. "  -o, --output FILE"
            // is exactly 19 and stays beside its text; "  -b, --backup[=CONTROL]" is 24 and gets a
            // line of its own.
            text += spelling.size() > 19 ? spelling + '\n' + padded("", 21) : padded(spelling, 21);
            // Each line feed in the help text is followed by 21 spaces, so that later lines start
            // under the first.
            for (char c : std::string(option.help))
                text += c == '\n' ? "\n" + std::string(21, ' ') : std::string(1, c);
            text += '\n';
        }
    return text;
}

// What the program does, and how the menu is used; @SCRIPT@ stands for
// the script file's name.
const char* const MENU_DESCRIPTION =
    "\n"
    "Writes small game scripts from the answers to a few questions.\n"
    "\n"
    "The menu shows six entries. Up and Down move the cyan highlight; Backspace\n"
    "chooses the highlighted entry, and the program then waits for a line: press\n"
    "Enter. Entry 1 (actor) asks its questions at once. Entries 2, 3 and 4\n"
    "(vehicle, weapon, guard) show nothing until one more Enter, and take the\n"
    "first character of that line: press Enter again before the first answer.\n"
    "The entry writes the script to @SCRIPT@ in the current directory\n"
    "and prints it. q (or Escape) at the menu, or Ctrl+C, ends the program.\n"
    "\n";

// The rest of the program's description.
const char* const DESCRIPTION =
    "A generator named with its answers writes its script and says nothing;\n"
    "named alone, it asks its questions, writes the script, shows it and ends.\n"
    "Keys are key ids or key names as --keys lists them, in any case, with or\n"
    "without spaces, '-' or '_' (F5, page-up, \"Num 0\"); a number is always\n"
    "a key id. A name near one (pgup) is told which it may have been.\n"
    "Answers come in the order of the questions, or by name as ANSWER=VALUE.\n"
    "\n"
    "@GENERATOR_FILES@"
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
    "\n";

// The width of the name column, taken over all generators so that every line uses the same one; 0
// if there are none.
std::size_t longest_name()
{
    std::size_t longest = 0;
    for (const Generator* generator : generators())
        longest = std::max(longest, generator->name.size());
    return longest;
}

// The answers' names in the order of the questions, with brackets round those that have a
// condition: questions A, B (conditional) and C give "A [B] C".
std::string arguments_of(const Generator& generator)
{
    std::string text;
    for (const Question& question : generator.questions) {
        text.append(text.empty() ? "" : " ");
        text.append(question.when.empty() ? question.answer : "[" + question.answer + "]");
    }
    return text;
}

// Tests the same condition that makes arguments_of() write brackets, so the help explains brackets
// exactly when it shows some.
bool asks_only_sometimes(const Generator& generator)
{
    return std::any_of(generator.questions.begin(), generator.questions.end(),
                       [](const Question& question) { return !question.when.empty(); });
}

// The words of `text` in lines of at most `width` columns (but for a longer
// word), each ended by a line feed.
std::string wrapped(const std::string& text, std::size_t width)
{
    // Reading word by word drops the text's own line feeds and repeated spaces.
    std::istringstream words(text);
    std::string result, line, word;
    while (words >> word) {
        // The 1 is the space before the word. At width 79 a line of 75 takes a word of 3 (79 in
        // all) but not one of 4. The test for an empty line keeps an overlong word from leaving a
        // blank line before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            result += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line has not been added yet. An empty text gives a single line feed.
    return result + line + '\n';
}

// What generator files add, with every kind of question the table has.
std::string generator_files_paragraph()
{
    return wrapped("Generator files (TOML) add generators of your own: questions of the kinds " +
                       kind_names(" and ") +
                       ", each with an optional default, and a template whose sections repeat "
                       "over a count or stand on a yes-no answer; --show NAME prints a built-in "
                       "one as such a file. A question may be asked only when earlier answers "
                       "say so (when), a choice may take several picks (multiple), a name only "
                       "some characters (chars). At a terminal a refused answer is said with its "
                       "reason and asked again.",
                   76);
}

// The answers that take a key: "CREATE-KEY and DELETE-KEY".
std::string key_answers(const Generator& generator)
{
    std::vector<std::string> keys;
    for (const Question& question : generator.questions)
        if (question.kind == ANSWER_KEY)
            keys.emplace_back(question.answer);
    return listed(keys, " and ");
}

// The generator's summary as a sentence of its own: "Sets the player's
// health on one key." (a summary that ends a sentence keeps its own stop).
std::string as_sentence(std::string summary)
{
    // Only a to z are raised; a digit or a byte beyond ASCII stays as it is.
    if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z')
        summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
    // The empty case is tested first because back() needs a character; an empty summary becomes
    // ".".
    if (summary.empty() || std::string(".!?").find(summary.back()) == std::string::npos)
        summary += '.';
    return summary;
}

// What the help says of a question beside its text: its choices, its
// default and when it is asked, if it has them.
std::string answer_note(const Generator& generator, const Question& question)
{
    // The note grows in a fixed order, each step wrapping or following what is there. For a
    // multiple question with limits 1 and 2 and a kind's note of "red, blue", it becomes "from 1
    // to 2 of red, blue, with commas between", and then gets "several picks, " in front.
    const AnswerKindInfo& kind = kind_info(question.kind);
    std::string note = kind.help_note(question);
    if (question.multiple)
        note = "from " + std::to_string(question.min) + " to " + std::to_string(question.max) +
               " of " + note + ", with commas between";
    if (!question.chars_text.empty())
        note += (note.empty() ? "" : "; ") + std::string("characters: ") + question.chars_text;
    // The kind's name goes in front only now, after the limits and characters, so that it leads
    // the whole note.
    note = (question.multiple ? std::string("several picks") : std::string(kind.name)) +
           (note.empty() ? "" : ", " + note);
    // default_from is an index into this generator's questions, so `question` must belong to
    // `generator`. NO_QUESTION is tested before it is used as an index. An empty default text adds
    // nothing to the note.
    std::string fallback =
        question.default_from == NO_QUESTION
            ? question.default_text
            : "the answer to " + generator.questions[question.default_from].answer;
    if (!fallback.empty())
        note += (note.empty() ? "default: " : "; default: ") + fallback;
    if (!question.when.empty())
        note +=
            (note.empty() ? "asked when " : "; asked when ") + condition_text(generator, question);
    return note.empty() ? "" : " (" + note + ")";
}

}  // namespace

std::string short_help()
{
    std::string text = padded("Usage: script-generator " + output_usage(), 50) + "the menu\n";
    text += usage_line("GENERATOR [ANSWER...] " + output_usage(), "a generator, by name");
    text += usage_line("GENERATOR --help", "what it asks and writes");
    text += usage_line("--list | --keys | --check FILE... | --version", nullptr);
    std::vector<std::string> names;
    for (const Generator* generator : generators())
        if (generator->source.empty())
            names.push_back(generator->name);
    return text + with_script_file(MENU_DESCRIPTION) + "The generators: " + listed(names, " and ") +
           ", and your own (--list lists\n"
           "them all). script-generator --help --verbose tells every option, the\n"
           "generator files, the keys and the environment; the manual tells it all\n"
           "(man script-generator, or manual.txt beside the program on Windows).\n";
}

std::string program_help()
{
    std::size_t name_width = longest_name() + 1;
    std::size_t arguments_width = 0;
    for (const Generator* generator : generators())
        arguments_width = std::max(arguments_width, arguments_of(*generator).size() + 1);
    std::string text = padded("Usage: script-generator " + output_usage(), 63) + "the menu\n";
    for (const Generator* generator : generators())
        text += "       script-generator " + padded(generator->name, name_width) +
                padded(arguments_of(*generator), arguments_width) + output_usage() + "\n";
    std::string folder = user_generator_folder();
    text += usage_line(std::string("GENERATOR ") + output_usage(), "that entry's questions alone");
    return text + options_usage() +
           with_marks(
               with_script_file(MENU_DESCRIPTION + std::string(DESCRIPTION) + options_help()),
               "@GENERATOR_FILES@", generator_files_paragraph()) +
           "\nYour own generators are read from the generator files (*.toml) in\n  " +
           (folder.empty() ? "(no folder: " + missing_generator_folder() + ")" : folder) + "\n";
}

std::string generator_help(const Generator& generator)
{
    std::ostringstream text;
    text << "Usage: script-generator " << generator.name << ' ' << arguments_of(generator) << ' '
         << output_usage() << '\n'
         << usage_line("GENERATOR " + output_usage(), nullptr, generator.name);
    for (const Option& option : options())
        if (option.usage != nullptr && option.scope == SCOPE_GENERATOR_RUN)
            text << usage_line(option.usage, nullptr, generator.name);
    text << '\n'
         << wrapped(as_sentence(generator.summary), 79)
         << "Each argument answers one question of the menu's entry, in this order, or\n"
         << "by its name as ANSWER=VALUE anywhere:\n\n";
    // The questions' texts in one column after their answers' names, with a
    // blank between at the least; a name too long for it has a line of its own.
    std::size_t longest = 0;
    for (const Question& question : generator.questions)
        longest = std::max(longest, question.answer.size());
    std::size_t width = std::clamp<std::size_t>(longest + 2, 12, 24);
    for (const Question& question : generator.questions) {
        std::string name = question.answer.size() + 2 > width
                               ? question.answer + "\n" + padded("", width + 2)
                               : padded(question.answer, width);
        text << "  " << name << '"' << question.text << '"' << answer_note(generator, question)
             << '\n';
    }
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
         << "FILE instead of " << SCRIPT_FILE << ", '-' to standard output: the\n"
         << "questions are then asked on the terminal (standard error), and from a\n"
         << "pipe '-' takes the answers as arguments only.\n";
    return text.str();
}

// Summaries line up two columns after the longest name: with "gun" and "guard" they start at
// column 7. A generator that has a source gets it in brackets at the end, passed through
// visible_text() first.
std::string generator_list()
{
    std::string text;
    for (const Generator* generator : generators()) {
        text += padded(generator->name, longest_name() + 2) + generator->summary;
        text += generator->source.empty() ? "\n" : " [" + visible_text(generator->source) + "]\n";
    }
    return text;
}
