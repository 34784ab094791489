/*
 * Takes a generator from typed arguments or a dialogue to a finished script. check_answer
 * validates one text and fills its Answer; write_generator_script then binds the answers to the
 * generator's template and chooses between standard output, another open descriptor and a file.
 * Dialogues go through run_dialogue, with a session of their own on the command line and a shared
 * one in the menu. The generator list starts with the built-in ones and grows as
 * add_user_generator is called.
 */
#include "generators/generator.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <sstream>

#include "answer_reader.h"
#include "console/console.h"
#include "console/output_buffer.h"
#include "console/visible_text.h"
#include "dialogue.h"
#include "entries.h"
#include "generator_file.h"
#include "generators/key_codes.h"
#include "script_file.h"

namespace {

bool has_space(const std::string& text)
{
    return text.find_first_of(" \t\n\v\f\r") != std::string::npos;
}

// A whole argument read as a number: nothing before it (white space
// included) and nothing after it.
bool whole_number(const std::string& text, int& number)
{
    // Only the first character is tested here; white space after the number is caught by the
    // end-of-text test below.
    if (text.empty() || has_space(text.substr(0, 1)))
        return false;
    std::istringstream in(text);
    return read_int_answer(in, number) && in.peek() == std::char_traits<char>::eof();
}

// A key's name never starts like a number (a digit, or a sign and a digit),
// so that a number is always an id; "- _" is a name.
bool is_key_name(const std::string& text, int& code)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // "5x", "-5" and "+5" count as numeric and are never looked up; a lone "-" has no digit after
    // it and may be a key's name.
    bool numeric = !text.empty() && (digit(text[0]) || ((text[0] == '-' || text[0] == '+') &&
                                                        text.size() > 1 && digit(text[1])));
    return !numeric && key_code_named(text, code);
}

int write_to_standard_output(const ScriptWriter& write, int count)
{
    ScriptOut out(plain_output());
    write(out, count);
    return finish_plain_output();
}

// Writes the script to one of the program's own descriptors at its offset,
// as standard output is written.
int write_to_descriptor(int descriptor, const std::string& path, const ScriptWriter& write,
                        int count)
{
    // Comes before the first write to the descriptor.
    prepare_plain_output();
    OutputBuffer buffer(static_cast<NativeFile>(descriptor), 1 << 17);
    ScriptOut out(buffer);
    write(out, count);
    // Rows may still be in the buffer; they must be flushed before error() is read, or a failure
    // in the last write would go unnoticed.
    buffer.pubsync();
    if (buffer.error() == 0)
        return 0;
    report_error("cannot write " + path + ": " + error_text(buffer.error()));
    return 1;
}

}  // namespace

// Keeps a reference to the generator, which must outlive the answers, and makes one answer for
// each question, at the same index.
Answers::Answers(const Generator& generator)
    : generator_(generator), answers_(generator.questions.size())
{
}

const Answer& Answers::named(const std::string& answer) const
{
    // Returned for a name no question answers. It is static because the caller receives a
    // reference.
    static const Answer none;
    const std::vector<Question>& questions = generator_.questions;
    for (std::size_t index = 0; index < questions.size(); ++index)
        if (questions[index].answer == answer)
            return answers_[index];
    return none;
}

int Answers::number(const std::string& answer) const
{
    return named(answer).number;
}

const std::string& Answers::name(const std::string& answer) const
{
    return named(answer).name;
}

int Answers::count() const
{
    const std::vector<Question>& questions = generator_.questions;
    // The first count question decides; a generator without one gets 0.
    for (std::size_t index = 0; index < questions.size(); ++index)
        if (questions[index].kind == ANSWER_COUNT)
            return answers_[index].number;
    return 0;
}

const std::vector<const Generator*>& built_in_generators()
{
    static const std::vector<const Generator*> all = {
        &actor_generator(),
        &vehicle_generator(),
        &weapon_generator(),
        &guard_generator(),
    };
    return all;
}

std::vector<const Generator*>& all_generators()
{
    // A copy, so that generators read from files join this list and not the built-in one.
    static std::vector<const Generator*> all = built_in_generators();
    return all;
}

const std::vector<const Generator*>& generators()
{
    return all_generators();
}

const Generator* find_generator(const std::string& name)
{
    const std::vector<const Generator*>& all = generators();
    // The first match wins, and the built-in generators stand first.
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const Generator* generator) { return name == generator->name; });
    return found == all.end() ? nullptr : *found;
}

std::optional<std::string> check_answer(const Question& question, const std::string& text,
                                        Answer& answer)
{
    // Looks at answer.number when it is called, so it has to come after the reading in each &&
    // below. Zero is refused even where the range spans it.
    auto in_range = [&] {
        return answer.number != 0 && answer.number >= question.min && answer.number <= question.max;
    };
    switch (question.kind) {
    case ANSWER_KEY:
        // A key may be an id or a name, and the range applies to the code either way. "12x" fails
        // both: text is left after the number, and a name cannot start with a digit.
        if ((whole_number(text, answer.number) || is_key_name(text, answer.number)) && in_range())
            return std::nullopt;
        return "is not a key id or key name";
    case ANSWER_NUMBER:
    case ANSWER_COUNT:
        if (whole_number(text, answer.number) && in_range())
            return std::nullopt;
        // The range is named only if the question narrows it; with both int limits in place the
        // general message says enough.
        if (question.min != INT_MIN || question.max != INT_MAX)
            return "is not a whole number from " + std::to_string(question.min) + " to " +
                   std::to_string(question.max) + ", other than 0";
        return "is not a whole number other than 0 that fits a 32-bit int";
    case ANSWER_NAME:
        // White space is tested first, so a tab or line end is reported as more than one word and
        // not as an unsafe character.
        if (text.empty() || has_space(text))
            return "is not a model name (one word)";
        if (const char* problem = unsafe_text_problem(text))
            return problem;
        if (text.size() > question.max_bytes)
            return "is longer than " + std::to_string(question.max_bytes) + " bytes";
        // The name is stored only after every test has passed, whereas a refused number may
        // already have changed answer.number.
        answer.name = text;
        return std::nullopt;
    }
    return "is not understood";
}

int write_generator_script(const Generator& generator, const Answers& answers,
                           const std::string& path)
{
    // The writer refers to `generator` and `answers` without copying them; both last until this
    // function returns.
    ScriptWriter write = writer_for(generator, answers);
    int count = answers.count();
    int descriptor = own_descriptor(path);
    // Descriptor 1 is standard output, so a path that leads to it is treated like "-".
    if (path == "-" || descriptor == 1)
        return write_to_standard_output(write, count);
    // Another descriptor the program already holds is written directly, without going through
    // write_script_file.
    if (descriptor >= 0)
        return write_to_descriptor(descriptor, path, write, count);
    // The empty callback leaves out the echo that a dialogue shows.
    FileError failure = write_script_file(
        path.c_str(), [&](ScriptOut& rows) { write(rows, count); },
        script_size_of(generator, answers), [](const char*, std::size_t) {});
    if (!failure)
        return 0;
    report_error("cannot write " + path + ": " + failure.message);
    return 1;
}

int run_generator_dialogue(const Generator& generator, const std::string& path)
{
    // With from_menu false there is no start-up discard and no pause, and a failed write is
    // reported on standard error. Being local, the session leaves the menu's path and failure flag
    // alone.
    Session session{false, path};
    console_start();
    bool written = run_dialogue(generator, session);
    set_colour(Hstd, ATTR_NORMAL);
    int status = console_finish();
    // A console failure outranks the dialogue's result; a refused answer or a failed write gives
    // 1.
    return status != 0 ? status : (written ? 0 : 1);
}

void run_in_menu(const Generator& generator)
{
    run_dialogue(generator, menu_session());
}

bool names_own_descriptor(const std::string& path)
{
    return own_descriptor(path) >= 0;
}

bool menu_script_failed()
{
    // Stays true once any menu script has failed, even if later ones are written.
    return menu_session().write_failed;
}

void set_script_path(const std::string& path)
{
    // Affects only dialogues run from the menu; run_generator_dialogue is given its own path.
    menu_session().path = path;
}

void add_user_generator(std::unique_ptr<Generator> generator)
{
    static std::vector<std::unique_ptr<Generator>> read_from_files;
    // The pointer is listed before the move, which leaves `generator` null. Ownership passes to
    // the static vector, so listed generators live until the program ends.
    all_generators().push_back(generator.get());
    read_from_files.push_back(std::move(generator));
}
