/*
 * Runs the generators from the command line, either from checked arguments or as a dialogue. An
 * entry's argument list fixes the order of the values: check_argument turns each text into an
 * ArgumentValue, and writer_for later picks the values out by position. write_generator_script
 * binds them to a template and sends the script to standard output or a file.
 * run_generator_dialogue instead asks the questions on the console and reports through the shared
 * session.
 */
#include "generators/command_line.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "answer_reader.h"
#include "console/console.h"
#include "dialogue.h"
#include "entries.h"
#include "generators/generators.h"
#include "generators/key_codes.h"
#include "script_file.h"

namespace {

// The four arguments of the generators that create objects, answering
// `questions`.
std::vector<GeneratorArgument> spawn_arguments(const SpawnQuestions& questions)
{
    // The order matters: writer_for reads the create key at 0, the delete key at 1 and the model
    // at 2, and write_generator_script reads the count at 3.
    return {{"CREATE-KEY", ARGUMENT_KEY, questions.create_key},
            {"DELETE-KEY", ARGUMENT_KEY, questions.delete_key},
            {"MODEL", ARGUMENT_MODEL, questions.name},
            {"COUNT", ARGUMENT_NUMBER, questions.count}};
}

// A whole argument read by `read`, with nothing left over.
template <typename Read> bool read_whole(const std::string& text, Read read)
{
    std::istringstream in(text);
    if (!read(in))
        return false;
    // Peeking must find the end of the text, so "12x" is refused although a number could be read
    // from its start.
    return in.peek() == std::char_traits<char>::eof();
}

bool has_space(const std::string& text)
{
    return text.find_first_of(" \t\n\v\f\r") != std::string::npos;
}

// The template that `entry` writes, for the checked answers.
ScriptWriter writer_for(const GeneratorEntry& entry, const std::vector<ArgumentValue>& values)
{
    // The returned writer holds `values` by reference, so the vector must outlive it. A name that
    // matches none of the tests gets the actor template.
    const std::string name = entry.name;
    if (name == "weapon")
        return [&values](ScriptOut& out, int) {
            write_weapon_script(out, values[0].number, values[1].number);
        };
    if (name == "vehicle")
        return [&values](ScriptOut& out, int count) {
            write_vehicle_script(out, values[0].number, values[1].number, values[2].name, count);
        };
    if (name == "guard")
        return [&values](ScriptOut& out, int count) {
            write_guard_script(out, values[0].number, values[2].name, count);
        };
    return [&values](ScriptOut& out, int count) {
        write_actor_script(out, values[0].number, values[1].number, values[2].name, count);
    };
}

const NumberUses& numbers_of(const GeneratorEntry& entry)
{
    // Has to choose by the same names as writer_for, so that a script is measured with the numbers
    // of its own template.
    const std::string name = entry.name;
    return name == "weapon"    ? WEAPON_NUMBERS
           : name == "vehicle" ? VEHICLE_NUMBERS
           : name == "guard"   ? GUARD_NUMBERS
                               : ACTOR_NUMBERS;
}

int write_to_standard_output(const ScriptWriter& write, int count)
{
    ScriptOut out(plain_output());
    write(out, count);
    return finish_plain_output();
}

}  // namespace

const std::vector<GeneratorEntry>& generator_entries()
{
    // Built once and never changed, so the pointers find_generator returns stay valid.
    static const std::vector<GeneratorEntry> entries = {
        {"actor", "actors beside the player on one key, removed on another",
         spawn_arguments(ACTOR_QUESTIONS), goto_func_1},
        {"vehicle", "cars beside the player on one key, removed on another",
         spawn_arguments(VEHICLE_QUESTIONS), goto_func_2},
        {"weapon",
         "a weapon for the player each time a key is pressed",
         {{"KEY", ARGUMENT_KEY, WEAPON_KEY_QUESTION},
          {"WEAPON", ARGUMENT_NUMBER, WEAPON_ID_QUESTION}},
         goto_func_3},
        {"guard",
         "actors in the player's group each time a key\n"
         "is pressed (its DELETE-KEY is checked but not used)",
         spawn_arguments(ACTOR_QUESTIONS), goto_func_4},
    };
    return entries;
}

const GeneratorEntry* find_generator(const std::string& name)
{
    const std::vector<GeneratorEntry>& entries = generator_entries();
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const GeneratorEntry& entry) { return name == entry.name; });
    return found == entries.end() ? nullptr : &*found;
}

std::string check_argument(const GeneratorArgument& argument, const std::string& text,
                           ArgumentValue& value)
{
    // Stores straight into value.number, which may therefore have changed even when the argument
    // is refused.
    auto number = [&](std::istream& in) { return read_int_answer(in, value.number); };
    switch (argument.kind) {
    case ARGUMENT_KEY:
        // A number is tried first, and 0 is refused. Text starting with a digit or a sign is never
        // looked up as a key name, so "12x" fails instead of being taken for a name.
        if ((read_whole(text, number) && value.number != 0) ||
            (!text.empty() && text[0] != '-' && text[0] != '+' &&
             (text[0] < '0' || text[0] > '9') && key_code_named(text, value.number)))
            return "";
        return "is not a key id or key name";
    case ARGUMENT_NUMBER:
        if (read_whole(text, number) && value.number != 0)
            return "";
        return "is not a whole number other than 0 that fits a 32-bit int";
    case ARGUMENT_MODEL:
        // The space test comes before the length test, so a long text of several words is reported
        // as not being one word.
        if (text.empty() || has_space(text))
            return "is not a model name (one word)";
        // The limit counts bytes, not characters; a name of exactly NAME_LIMIT bytes passes.
        if (text.size() > NAME_LIMIT)
            return "is longer than 15 bytes";
        value.name = text;
        return "";
    }
    return "is not understood";
}

int write_generator_script(const GeneratorEntry& entry, const std::vector<ArgumentValue>& values,
                           const std::string& path)
{
    ScriptWriter write = writer_for(entry, values);
    // The weapon entry has only two arguments, so its count is 0, which its writer ignores.
    int count = values.size() > 3 ? values[3].number : 0;
    if (path == "-")
        return write_to_standard_output(write, count);
    // The size is worked out with the same writer and count that produce the rows. The last
    // callback does nothing because a command-line run shows no echo.
    FileError failure = write_script_file(
        path.c_str(), [&](ScriptOut& rows) { write(rows, count); },
        script_size(write, count, numbers_of(entry)), [](const char*, std::size_t) {});
    if (!failure)
        return 0;
    std::cerr << "script-generator: cannot write " << path << ": " << failure.message << '\n';
    return 1;
}

int run_generator_dialogue(const GeneratorEntry& entry, const std::string& path)
{
    // The session is shared, so all three fields are set before the dialogue starts; `written`
    // would otherwise keep the result of an earlier run.
    session.from_menu = false;
    session.path = path;
    session.written = false;
    Hstd = console_start();
    entry.dialogue();
    set_colour(Hstd, ATTR_NORMAL);
    int status = console_finish();
    // A console failure takes precedence; otherwise the status is 0 only if a script was written.
    return status != 0 ? status : (session.written ? 0 : 1);
}

void set_script_path(const std::string& path)
{
    session.path = path;
}
