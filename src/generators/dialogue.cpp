#include "dialogue.h"

#include <cstring>

#include "answer_reader.h"
#include "console/console.h"
#include "script_file.h"

Session session;

namespace {

void pause_in_menu()
{
    if (session.from_menu)
        pause_console();
}

void fatal_error(std::istream& in, std::ostream& out, const char* message)
{
    out << message << '\n';
    in.clear();
    pause_in_menu();
}

// Shows the script line by line in cyan. Nothing else changes the colour
// meanwhile, so it is set once; the line ends are the console's own.
void echo_block(std::ostream& out, const char* data, std::size_t size, char& last)
{
    set_colour(Hstd, ATTR_CYAN);
    const char* end = data + size;
    while (data < end) {
        const char* cr =
            static_cast<const char*>(std::memchr(data, '\r', static_cast<std::size_t>(end - data)));
        const char* stop = cr ? cr : end;
        out.write(data, stop - data);
        if (stop > data)
            last = stop[-1];
        data = cr ? cr + 1 : end;
    }
}

}  // namespace

void startup_discard(std::istream& in)
{
    if (!session.from_menu)
        return;
    in.get();
    in.clear();
}

void write_header(std::ostream& out, const char* title)
{
    out << "-------------------------------" << '\n'
        << title << '\n'
        << "-------------------------------\n"
        << '\n';
}

bool ask_number(std::istream& in, std::ostream& out, const char* prompt, int& answer,
                const char* failure)
{
    out << prompt << '\n';
    read_int_answer(in, answer);
    if (answer == 0) {
        fatal_error(in, out, failure);
        return false;
    }
    out << "ok\n" << '\n';
    return true;
}

void ask_name(std::istream& in, std::ostream& out, const char* prompt, std::string& name)
{
    out << prompt << '\n';
    read_name_answer(in, name);
    out << "ok\n" << '\n';
}

bool ask_spawn_questions(std::istream& in, std::ostream& out, const SpawnQuestions& questions,
                         SpawnAnswers& answers)
{
    if (!ask_number(in, out, questions.create_key, answers.create_key, questions.key_failure) ||
        !ask_number(in, out, questions.delete_key, answers.delete_key, questions.key_failure))
        return false;
    ask_name(in, out, questions.name, answers.name);
    return ask_number(in, out, questions.count, answers.count, "fatal error");
}

void deliver_script(std::ostream& out, const ScriptWriter& write, int count, const NumberUses& uses)
{
    out << "now generate your script...\n\n" << '\n';
    char last = '\n';
    FileError failure = write_script_file(
        session.path.c_str(), [&](ScriptOut& rows) { write(rows, count); },
        script_size(write, count, uses),
        [&](const char* data, std::size_t size) { echo_block(out, data, size, last); });
    session.written = !failure;
    if (failure)
        out << "cannot write " << session.path << ": " << failure.message << '\n';
    else if (last != '\n')  // a last line without its line end
        out << '\n';
    pause_in_menu();
}
