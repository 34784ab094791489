#include "cli/cli.h"

#include <algorithm>
#include <sstream>

#include "base/error_report.h"
#include "base/line_ends.h"
#include "base/new_file.h"
#include "base/plain_output.h"
#include "base/process.h"
#include "base/visible_text.h"
#include "command_line.h"
#include "completion.h"
#include "dialogue/dialogue.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"
#include "generators/key_codes.h"
#include "help_texts.h"
#include "kept/kept_file.h"
#include "menu/menu.h"
#include "script_file/script_file.h"

namespace {

// Says each problem on standard error; whether there was any.
bool report_problems(const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        report_error(problem);
    return !problems.empty();
}

// --check: each problem and each warning said; only a problem fails it.
int report_check(const FileCheck& check)
{
    for (const std::string& warning : check.warnings)
        report_error(warning);
    return report_problems(check.problems) ? 2 : 0;
}

std::string key_table()
{
    std::ostringstream table;
    write_key_table(table);
    return table.str();
}

std::string version()
{
    return std::string("script-generator ") + SCRIPT_GENERATOR_VERSION + "\n" +
           "Copyright (C) 2026 the script-generator developers\n"
           "License: MIT\n";
}

// The menu and the dialogues read the file they wrote back: a descriptor
// cannot be that file.
int refuse_descriptor(const std::string& path, const std::string& who,
                      const std::string& help = "script-generator --help")
{
    Refusal refusal{who + " a file to write, not '" + path + "'", help};
    report_error(refusal.text());
    return refusal.status;
}

// A terminal is shown the file with every character that could act on it
// made visible, its CR LF line ends as line ends; anything else gets its very
// bytes, so that what --show writes to a file is the generator's file again.
int show_generator_file(const Generator& generator)
{
    std::string text;
    if (std::optional<std::string> problem = generator_file_of(generator, text)) {
        report_error(generator.source + ": " + *problem);
        return 1;
    }
    if (!plain_output_is_terminal())
        return print_text(text);
    return print_text(visible_text(joined_line_ends(std::move(text)), true));
}

// A script under the temporary files' name could be removed as a killed
// run's leftover: refused before anything is asked.
std::optional<Refusal> temporary_name_refusal(const Command& command)
{
    if (command.action != GENERATOR_DIALOGUE && command.action != GENERATOR_SCRIPT &&
        command.action != RUN_MENU)
        return std::nullopt;
    if (!is_temporary_name(command.output))
        return std::nullopt;
    return Refusal{"option '-o': '" + command.output +
                   "' has the form of the program's temporary files (" + temporary_name_form() +
                   ")"};
}

// --new NAME: the starter file in the user's generators folder, never in
// place of one there; where it went, and what to do with it.
int write_starter_generator(const std::string& name)
{
    std::string folder = user_generator_folder();
    if (folder.empty()) {
        report_error("no generators folder: " + missing_generator_folder());
        return 1;
    }
    std::string path = path_in(folder, name + ".toml");
    bool existed = false;
    if (std::optional<std::string> problem =
            write_new_file(path, starter_generator_file(name), existed)) {
        report_error(existed ? visible_text(path) + " is there already: --new never writes in "
                                                    "place of a file"
                             : *problem);
        return existed ? 2 : 1;
    }
    return print_text("wrote " + visible_text(path) + "\n" + "try it: script-generator " + name +
                      " --defaults -o -\n");
}

Session session_of(const Command& command, bool from_menu)
{
    Session session{from_menu, command.output};
    session.run = command.run;
    session.path_given = command.output_given;
    session.kept = command.kept;
    return session;
}

// How many generator files were left out for their problems, which the
// menu says.
std::vector<std::string> files_left_out;

int run(const Command& command)
{
    if (std::optional<Refusal> refusal = temporary_name_refusal(command)) {
        report_error(refusal->text());
        return refusal->status;
    }
    switch (command.action) {
    case SHOW_HELP:
        return print_text(command.run.verbose ? program_help() : short_help());
    case SHOW_KEYS:
        return print_text(key_table());
    case SHOW_LIST:
        return print_text(generator_list());
    case SHOW_VERSION:
        return print_text(version());
    case GENERATOR_HELP:
        return print_text(generator_help(*command.generator));
    case GENERATOR_DIALOGUE:
        // Asked at a terminal, the questions go to standard error and the
        // script alone to standard output; from a pipe they need a file.
        if (command.output == "-" && !questions_may_go_to_standard_error())
            return refuse_descriptor("-", command.generator->name + ": the questions need",
                                     "script-generator " + command.generator->name + " --help");
        if (own_descriptor(command.output) >= 0)
            return refuse_descriptor(command.output,
                                     std::string(command.generator->name) + ": the questions need");
        return run_generator_dialogue(*command.generator, session_of(command, false));
    case GENERATOR_SCRIPT:
        return write_generator_script(*command.generator, *command.answers,
                                      session_of(command, false));
    case SHOW_GENERATOR:
        return show_generator_file(*command.generator);
    case CHECK_FILES:
        return report_check(generator_file_problems(command.files));
    case NEW_GENERATOR:
        return write_starter_generator(command.files.front());
    case RUN_MENU:
        break;
    }
    if (own_descriptor(command.output) >= 0)
        return refuse_descriptor(command.output, "the menu needs");
    Session session = session_of(command, true);
    return run_menu(session, files_left_out);
}

// Reads the generator files of the folders given and the user's own; the
// broken files' problems are said when `tell` asks.
std::variant<std::vector<std::string>, Refusal>
read_generator_files(std::vector<std::string> folders, const std::string& wanted, bool tell)
{
    std::optional<std::string> problem;
    if (std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
            problem = generator_folder_problem(folder);
            return problem.has_value();
        }))
        return Refusal{"option '--generators': " + *problem};
    folders.push_back(user_generator_folder());
    LoadedFiles loaded = load_user_generators(folders, wanted);
    if (tell)
        report_problems(loaded.problems);
    files_left_out = loaded.left_out;
    return std::move(loaded.broken);
}

std::variant<std::vector<std::string>, Refusal>
load_generators(const std::vector<std::string>& folders, const std::string& wanted)
{
    return read_generator_files(folders, wanted, true);
}

// The answers kept for `generator`, read; a kept file that cannot be used
// is named on standard error.
KeptFile kept_answers_read(const Generator& generator)
{
    KeptFile kept = kept_file_of(generator.name);
    if (std::optional<std::string> problem = read_kept_answers(kept))
        kept.unusable = *problem;  // --again says it, as the reason it cannot go on
    return kept;
}

// The completion of the words typed, one candidate a line; the files'
// problems are no candidates, so they are not shown.
int print_completions(const std::vector<std::string>& words)
{
    std::vector<std::string> candidates = completions(words, [](auto folders, auto wanted) {
        return read_generator_files(folders, wanted, false);
    });
    std::string text;
    for (const std::string& candidate : candidates)
        text += candidate + "\n";
    return print_text(text);
}

}  // namespace

int run_command_line(int argc, const char* const argv[])
{
    prepare_process();
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!arguments.empty() && arguments[0] == "--complete")
        return print_completions({arguments.begin() + 1, arguments.end()});
    std::variant<Command, Refusal> read =
        read_command_line(arguments, load_generators, kept_answers_read);
    if (const Refusal* refusal = std::get_if<Refusal>(&read)) {
        if (!refusal->message.empty())
            report_error(refusal->text());
        return refusal->status;
    }
    return run(std::get<Command>(read));
}
