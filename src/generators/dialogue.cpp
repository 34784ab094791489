#include "dialogue.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "answer_reader.h"
#include "console/console.h"
#include "script_file.h"

namespace {

// A byte a terminal would act on rather than show: a control byte other
// than a line end or a tab.
bool acts_on_terminal(char c)
{
    return is_control_byte(c) && c != '\n' && c != '\t';
}

// Writes the text, with each such byte shown as cat -v shows it.
void write_shown(std::ostream& out, const char* data, const char* end)
{
    while (data < end) {
        const char* control = std::find_if(data, end, acts_on_terminal);
        out.write(data, control - data);
        if (control == end)
            return;
        out << control_bytes_shown(std::string(1, *control));
        data = control + 1;
    }
}

// Shows the script line by line in cyan. Nothing else changes the colour
// meanwhile, so it is set once; the line ends are the console's own. On a
// terminal a control byte (in a name typed at a question) never goes out
// raw.
void echo_block(std::ostream& out, const char* data, std::size_t size, char& last)
{
    set_colour(Hstd, ATTR_CYAN);
    bool terminal = output_is_terminal();
    const char* end = data + size;
    while (data < end) {
        const char* cr =
            static_cast<const char*>(std::memchr(data, '\r', static_cast<std::size_t>(end - data)));
        const char* stop = cr ? cr : end;
        if (terminal)
            write_shown(out, data, stop);
        else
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
        bool accepted =
            question.kind == ANSWER_NAME
                ? ask_name(std::cin, std::cout, question, answer.name, !generator.source.empty())
                : ask_number(std::cin, std::cout, question, answer.number);
        if (!accepted)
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

bool run_dialogue(const Generator& generator, Session& session)
{
    if (generator.startup_discard && session.from_menu)
        startup_discard(std::cin);
    if (!generator.title.empty())
        write_header(std::cout, generator.title);
    Answers answers(generator);
    bool written = ask_questions(generator, answers) &&
                   deliver_script(std::cout, session, writer_for(generator, answers),
                                  answers.count(), script_size_of(generator, answers));
    if (session.from_menu)
        pause_console();
    return written;
}

void startup_discard(std::istream& in)
{
    in.get();
    in.clear();
}

void write_header(std::ostream& out, const std::string& title)
{
    out << "-------------------------------" << '\n'
        << title << '\n'
        << "-------------------------------\n"
        << '\n';
}

namespace {

void refuse(std::istream& in, std::ostream& out, const Question& question)
{
    out << question.failure << '\n';
    in.clear();
}

}  // namespace

bool ask_number(std::istream& in, std::ostream& out, const Question& question, int& answer)
{
    out << question.text << '\n';
    read_int_answer(in, answer);
    if (answer == 0 || answer < question.min || answer > question.max) {
        refuse(in, out, question);
        return false;
    }
    out << "ok\n" << '\n';
    return true;
}

bool ask_name(std::istream& in, std::ostream& out, const Question& question, std::string& name,
              bool strict)
{
    out << question.text << '\n';
    read_name_answer(in, name, question.max_bytes);
    if (strict && (name.empty() || std::any_of(name.begin(), name.end(), is_control_byte))) {
        refuse(in, out, question);
        return false;
    }
    out << "ok\n" << '\n';
    return true;
}

ScriptSize script_size_of(const Generator& generator, const Answers& answers)
{
    if (generator.measure)
        return generator.measure(answers);
    return script_size(writer_for(generator, answers), answers.count(), generator.numbers);
}

bool deliver_script(std::ostream& out, Session& session, const ScriptWriter& write, int count,
                    const ScriptSize& size)
{
    out << "now generate your script...\n\n" << '\n';
    char last = '\n';
    FileError failure = write_script_file(
        session.path.c_str(), [&](ScriptOut& rows) { write(rows, count); }, size,
        [&](const char* data, std::size_t size) { echo_block(out, data, size, last); });
    if (failure && session.from_menu)
        out << "cannot write " << session.path << ": " << failure.message << '\n';
    else if (failure)
        report_error("cannot write " + session.path + ": " + failure.message);
    else if (last != '\n')  // a last line without its line end
        out << '\n';
    session.write_failed = session.write_failed || failure;
    return !failure;
}

ScriptWriter writer_for(const Generator& generator, const Answers& answers)
{
    return
        [&generator, &answers](ScriptOut& out, int count) { generator.write(out, answers, count); };
}
