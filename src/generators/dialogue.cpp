#include "dialogue.h"

#include <cstring>
#include <iostream>

#include "answer_reader.h"
#include "console/console.h"
#include "script_file.h"

namespace {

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

// Asks every question in turn; false at the first refused answer.
bool ask_questions(const Generator& generator, Answers& answers)
{
    for (std::size_t index = 0; index < generator.questions.size(); ++index) {
        const Question& question = generator.questions[index];
        Answer& answer = answers.at(index);
        if (question.kind == ANSWER_NAME)
            ask_name(std::cin, std::cout, question.text, answer.name);
        else if (!ask_number(std::cin, std::cout, question.text, answer.number, question.failure))
            return false;
    }
    return true;
}

}  // namespace

Session& menu_session()
{
    static Session session;
    return session;
}

bool run_dialogue(const Generator& generator, const Session& session)
{
    if (generator.startup_discard && session.from_menu)
        startup_discard(std::cin);
    if (generator.title != nullptr)
        write_header(std::cout, generator.title);
    Answers answers(generator);
    bool written = ask_questions(generator, answers) &&
                   deliver_script(std::cout, session, writer_for(generator, answers),
                                  answers.count(), generator.numbers);
    if (session.from_menu)
        pause_console();
    return written;
}

void startup_discard(std::istream& in)
{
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
        out << failure << '\n';
        in.clear();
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

bool deliver_script(std::ostream& out, const Session& session, const ScriptWriter& write, int count,
                    const NumberUses& uses)
{
    out << "now generate your script...\n\n" << '\n';
    char last = '\n';
    FileError failure = write_script_file(
        session.path.c_str(), [&](ScriptOut& rows) { write(rows, count); },
        script_size(write, count, uses),
        [&](const char* data, std::size_t size) { echo_block(out, data, size, last); });
    if (failure)
        out << "cannot write " << session.path << ": " << failure.message << '\n';
    else if (last != '\n')  // a last line without its line end
        out << '\n';
    return !failure;
}

ScriptWriter writer_for(const Generator& generator, const Answers& answers)
{
    return
        [&generator, &answers](ScriptOut& out, int count) { generator.write(out, answers, count); };
}
