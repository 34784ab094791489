/*
 * Turns the command line into one run: an information text, one generator, or the menu. parse
 * sorts the arguments into a Request, and main then chooses by its first word; with no words it
 * chooses by the option, and with neither it starts the menu. run_generator goes on to that
 * generator's help, its dialogue or, with answers given, the checks and the writing. Usage errors
 * go through usage_error, and the status each step returns travels back up to become the exit
 * status.
 */
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "generators/command_line.h"
#include "generators/key_codes.h"
#include "menu/menu.h"

namespace {

// The default file name also stands in Request and in generator_help, so the three must change
// together. Backslashes in the printf example are doubled so that the help shows them as they are
// typed in a shell.
const char* const USAGE =
    "Usage: script-generator [-o FILE]                              the menu\n"
    "       script-generator actor   CREATE-KEY DELETE-KEY MODEL COUNT [-o FILE]\n"
    "       script-generator vehicle CREATE-KEY DELETE-KEY MODEL COUNT [-o FILE]\n"
    "       script-generator weapon  KEY WEAPON                        [-o FILE]\n"
    "       script-generator guard   CREATE-KEY DELETE-KEY MODEL COUNT [-o FILE]\n"
    "       script-generator GENERATOR [-o FILE]       that entry's questions alone\n"
    "       script-generator GENERATOR --help\n"
    "       script-generator --help | --keys | --version\n"
    "\n"
    "Writes small game scripts from the answers to a few questions.\n"
    "\n"
    "The menu shows six entries. Up and Down move the cyan highlight; Backspace\n"
    "chooses the highlighted entry, and the program then waits for a line: press\n"
    "Enter. Entry 1 (actor) asks its questions at once. Entries 2, 3 and 4\n"
    "(vehicle, weapon, guard) show nothing until one more Enter, and take the\n"
    "first character of that line: press Enter again before the first answer.\n"
    "The entry writes the script to gen_script-1.txt in the current directory\n"
    "and prints it. Ctrl+C ends the program.\n"
    "\n"
    "A generator named with its answers writes its script and says nothing;\n"
    "named alone, it asks its questions, writes the script, shows it and ends.\n"
    "Keys are key ids or key names as --keys lists them, in any case and with\n"
    "or without spaces (F5, pageup, \"Num 0\"); a number is always a key id.\n"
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
    "  -o, --output FILE  write the script to FILE instead of gen_script-1.txt;\n"
    "                     '-' writes it to standard output (not with the menu)\n"
    "  --                 what follows is answers, not options\n"
    "  --help             show this help and exit\n"
    "  --keys             list the key ids of the keys a script can wait for, and exit\n"
    "  --version          show the version and exit\n";

// Must not be 0: parse returns it through usage_error, and main goes on only after a 0.
constexpr int USAGE_ERROR = 2;

// What the command line asks for.
struct Request {
    // When not empty, the first word is the generator's name and the answers follow it.
    std::vector<std::string> words;  // the words that are not options
    std::string output = "gen_script-1.txt";
    // Set even when FILE equals the default name, which comparing `output` could not show; main
    // needs it to refuse -o beside --help, --keys or --version.
    bool output_given = false;
    std::string option;  // --help, --keys or --version, when given
};

// parse asks this besides looks_like_option, so a native switch that does not begin with '-' is
// still taken as help.
bool is_help(const std::string& word)
{
    // May be null, and comparing a string with a null pointer is undefined, hence the test before
    // the comparison.
    const char* native = native_help_switch();
    return word == "--help" || (native != nullptr && word == native);
}

// A word that begins with '-' and is not a negative number, nor "-" itself.
bool looks_like_option(const std::string& word)
{
    // So "-5" stays an answer and "-" a plain word, while "-x" and "--" count as options.
    return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

// Reports on standard error, which keeps the message out of a script sent to standard output.
// `help` is the command the user is pointed to; run_generator passes the generator's own for
// mistakes in its answers.
int usage_error(const std::string& message, const std::string& help = "script-generator --help")
{
    std::cerr << "script-generator: " << message << "; see '" << help << "'\n";
    return USAGE_ERROR;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Splits the arguments into words and options; returns 0, or the status of
// a usage error it has reported.
int parse(int argc, const char* const argv[], Request& request)
{
    bool options_ended = false;
    for (int index = 1; index < argc; ++index) {
        std::string word = argv[index];
        // After "--" every argument lands here, even "-o" or a second "--".
        if (options_ended || !(looks_like_option(word) || is_help(word))) {
            request.words.push_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (word == "-o" || word == "--output") {
            if (index + 1 >= argc)
                return usage_error("option " + quoted(word) + " needs a file");
            // The next argument is the file whatever it looks like: "-o --help" names a file
            // called --help. When the option is repeated, the last one wins.
            request.output = argv[++index];
            request.output_given = true;
        } else if (word.rfind("--output=", 0) == 0) {
            request.output = word.substr(std::strlen("--output="));
            request.output_given = true;
        } else if (request.option.empty() &&
                   (is_help(word) || word == "--keys" || word == "--version")) {
            // Only one such option is taken; a second, even the same again, falls through to the
            // error below.
            request.option = word;
        } else {
            return usage_error("unknown argument " + quoted(word));
        }
        // Catches both `-o ""` and a bare `--output=`; `word` still holds the option, so the
        // message names it and not the empty file.
        if (request.output_given && request.output.empty())
            return usage_error("option " + quoted(word) + " needs a file");
    }
    return 0;
}

// Built from the same argument list that run_generator checks answers against, so the help follows
// a change to the entry.
std::string generator_help(const GeneratorEntry& entry)
{
    std::ostringstream text;
    text << "Usage: script-generator " << entry.name;
    for (const GeneratorArgument& argument : entry.arguments)
        text << ' ' << argument.name;
    text << " [-o FILE]\n"
         << "       script-generator " << entry.name << " [-o FILE]\n"
         << "\nWrites a script for " << entry.summary << ".\n"
         << "Each argument answers one question of the menu's entry:\n\n";
    // Pads names to a column of 12: a name of 10 characters gets 2 spaces. No name may be longer
    // than 12, as the subtraction is unsigned and would wrap to a huge count.
    for (const GeneratorArgument& argument : entry.arguments)
        text << "  " << argument.name << std::string(12 - std::strlen(argument.name), ' ') << '"'
             << argument.question << "\"\n";
    text << "\nKeys are key ids or key names (see script-generator --keys). Without\n"
         << "answers the questions are asked, and the script is shown once written.\n"
         << "-o FILE writes to FILE instead of gen_script-1.txt, '-' to standard output.\n";
    return text.str();
}

int run_generator(const GeneratorEntry& entry, const Request& request)
{
    std::string help = std::string("script-generator ") + entry.name + " --help";
    std::string context = std::string(entry.name) + ": ";
    if (!request.option.empty()) {
        // Help is the only information option that goes with a generator, and it comes before any
        // look at the answers or the output file.
        if (!is_help(request.option))
            return usage_error("unknown argument " + quoted(request.option));
        return print_text(generator_help(entry));
    }
    // The generator's name is not an answer. main calls this only with at least one word, so the
    // subtraction cannot wrap.
    std::size_t given = request.words.size() - 1;
    const std::vector<GeneratorArgument>& arguments = entry.arguments;
    if (given == 0) {
        if (request.output == "-")
            return usage_error(context + "the questions need a file to write, not '-'", help);
        return run_generator_dialogue(entry, request.output);
    }
    // With 2 of 4 answers given, arguments[2] is the first one missing.
    if (given < arguments.size())
        return usage_error(context + arguments[given].name + " is missing", help);
    // With 4 arguments and 5 answers, words[5] is the first one too many, since words[0] is the
    // name.
    if (given > arguments.size())
        return usage_error(
            context + "unexpected argument " + quoted(request.words[arguments.size() + 1]), help);
    // All answers are checked before the writing starts, so a refused one leaves the output file
    // untouched.
    std::vector<ArgumentValue> values(arguments.size());
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& text = request.words[index + 1];
        std::string refusal = check_argument(arguments[index], text, values[index]);
        if (!refusal.empty()) {
            std::string message = context;
            message.append(arguments[index].name).append(" ").append(quoted(text));
            return usage_error(message.append(" ").append(refusal), help);
        }
    }
    return write_generator_script(entry, values, request.output);
}

int show(const std::string& option)
{
    if (is_help(option))
        return print_text(USAGE);
    if (option == "--keys") {
        std::ostringstream table;
        write_key_table(table);
        return print_text(table.str());
    }
    // parse stores no option but help, --keys and --version, so what is left here is --version.
    return print_text(std::string("script-generator ") + SCRIPT_GENERATOR_VERSION + "\n" +
                      "Copyright (C) 2026 the script-generator developers\n"
                      "License: MIT\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    Request request;
    if (int status = parse(argc, argv, request); status != 0)
        return status;
    // Words go first: an option given along with a generator is judged by run_generator, not by
    // show.
    if (!request.words.empty()) {
        const GeneratorEntry* entry = find_generator(request.words[0]);
        if (entry == nullptr)
            return usage_error("unknown argument " + quoted(request.words[0]));
        return run_generator(*entry, request);
    }
    if (!request.option.empty()) {
        if (request.output_given)
            return usage_error("unknown argument " + quoted(request.option));
        return show(request.option);
    }
    if (request.output == "-")
        return usage_error("the menu needs a file to write, not '-'");
    // run_menu takes no path, so it has to be set before the menu starts.
    set_script_path(request.output);
    return run_menu();
}
