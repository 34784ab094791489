#include "dialogue/dialogue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/ascii_case.h"
#include "base/error_report.h"
#include "base/visible_text.h"
#include "choice_list.h"
#include "console/console.h"
#include "generators/answer_kinds.h"
#include "generators/answer_reader.h"
#include "generators/key_codes.h"
#include "key_question.h"
#include "script_file/script_file.h"
#include "script_writing.h"

namespace {

// What the echo has shown so far: its last byte, and on a terminal the
// start of a character cut at the end of a block.
struct Echo {
    char last = '\n';
    std::string cut;
};

// Writes the text; on a terminal with each character it could act on made
// visible (a name typed at a question may hold one).
void write_shown(std::ostream& out, std::string_view text, bool terminal, Echo& echo)
{
    if (!terminal) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    std::string whole = echo.cut + std::string(text);
    std::size_t kept = cut_character_length(whole);
    echo.cut = whole.substr(whole.size() - kept);
    whole.resize(whole.size() - kept);
    if (!has_unsafe_text(whole, true))
        out << whole;
    else
        out << visible_text(whole, true);
}

// Shows the script line by line in cyan. Nothing else changes the colour
// meanwhile, so it is set once; the line ends are the console's own.
void echo_block(std::ostream& out, const char* data, std::size_t size, Echo& echo)
{
    set_colour(Hstd, ATTR_CYAN);
    bool terminal = output_is_terminal();
    const char* end = data + size;
    while (data < end) {
        const char* cr =
            static_cast<const char*>(std::memchr(data, '\r', static_cast<std::size_t>(end - data)));
        const char* stop = cr ? cr : end;
        write_shown(out, std::string_view(data, static_cast<std::size_t>(stop - data)), terminal,
                    echo);
        if (stop > data)
            echo.last = stop[-1];
        data = cr ? cr + 1 : end;
    }
}

// A refused answer: the question's failure, and the input's error state
// cleared.
void refuse(std::istream& in, std::ostream& out, const Question& question)
{
    out << question.failure << '\n';
    in.clear();
}

// Takes one character from the input (waiting for a line if none is
// pending), and clears the input's error state.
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

// Why a number read from a stream was refused, as the command line words
// it ("AMOUNT '500' is not a whole number from 1 to 200"). `taken` is what
// the read took; nothing more is taken, so that a menu reads on where the
// answer stopped.
std::string stream_refusal(std::istream& in, const Question& question, const std::string& taken)
{
    Answer checked;
    if (taken.find_first_of("0123456789") != std::string::npos)
        return question.answer + " '" + taken + "' " +
               check_answer(question, taken, checked).value_or("is refused");
    in.clear();
    int next = in.rdbuf()->sgetc();
    if (next == std::char_traits<char>::eof() && taken.empty())
        return question.answer + " has no answer: the input ended";
    std::string start = taken;
    if (next != std::char_traits<char>::eof() && next != '\n')
        start += std::char_traits<char>::to_char_type(next);
    return question.answer + ": an answer starting '" + visible_text(start) + "' is not " +
           (question.kind == ANSWER_KEY ? "a key id" : "a whole number");
}

// Says on standard error why the dialogue of `generator` ended at a refused
// answer read from a pipe or a file (a terminal shows the screens alone).
void tell_stream_refusal(const Generator& generator, const std::string& reason)
{
    report_error(generator.name + ": " + reason);
}

// Writes the question's prompt and reads the answer. A zero answer, one outside the question's
// range, or a failed one writes the question's failure, clears the input's error state and returns
// false: the generator then returns without touching the script file.
bool ask_number(std::istream& in, std::ostream& out, const Generator& generator,
                const Question& question, int& answer)
{
    out << question.text << '\n';
    std::string taken;
    read_int_answer(in, answer, &taken);
    if (answer == 0 || answer < question.min || answer > question.max) {
        bool stream = !input_is_terminal();
        std::string reason = stream ? stream_refusal(in, question, taken) : "";
        refuse(in, out, question);
        out.flush();  // the dialogue's words first, then why it ended
        if (stream)
            tell_stream_refusal(generator, reason);
        return false;
    }
    out << "ok\n" << '\n';
    return true;
}

// Writes the prompt and reads a name: a built-in generator takes any word.
bool ask_name(std::istream& in, std::ostream& out, const Question& question, std::string& name)
{
    out << question.text << '\n';
    read_name_answer(in, name, question.max_bytes);
    out << "ok\n" << '\n';
    return true;
}

// A generator file's question as it is asked: its text, its default and
// its choices.
std::string prompt_from_file(const Question& question)
{
    std::string prompt = question.text;
    if (!question.default_text.empty())
        prompt += " [" + visible_text(question.default_text) + "]";
    prompt += '\n';
    for (std::size_t index = 0; index < question.choices.size(); ++index)
        prompt += "  " + std::to_string(index + 1) + ") " + question.choices[index].name + '\n';
    if (question.multiple && question.min == 0)
        prompt += std::string("  -) none") +
                  (question.default_text.empty() ? " (or an empty line)" : "") + '\n';
    return prompt;
}

// A name of a generator file is at most 255 bytes: one read past it is
// refused, and shown as far as it was read.
constexpr std::size_t NAME_READ_LIMIT = 256;

// What an answer that went on past what is read of it is shown with.
constexpr const char* CUT_MARK = "\u2026";

// At a terminal a name is the whole line typed: a second word there makes
// it no name, rather than the next question's answer. The blanks before it
// are taken.
bool more_words_typed(std::istream& in)
{
    std::streambuf& input = *in.rdbuf();
    int c = input.sgetc();
    while (c == ' ' || c == '\t' || c == '\r')
        c = input.snextc();
    return c != std::char_traits<char>::eof() && c != '\n';
}

// Picks as people type them, "siren, lights": a word that ends in a comma
// goes on with the next word of its line, up to `limit` bytes in all.
// Whether the last word read fitted whole.
bool read_picks_on(std::istream& in, std::string& word, std::size_t limit)
{
    bool whole = true;
    while (!word.empty() && word.back() == ',' && word.size() < limit && more_words_typed(in)) {
        std::string more;
        whole = read_name_answer(in, more, limit - word.size());
        word += more;
    }
    return whole;
}

// What reading a typed answer came to: taken, refused (and why), or the
// input ended before there was one.
struct AnswerRead {
    enum Outcome { TAKEN, REFUSED, ENDED };
    Outcome outcome;
    std::string why = {};
};

AnswerRead refused_for(std::optional<std::string> why)
{
    return why ? AnswerRead{AnswerRead::REFUSED, *why} : AnswerRead{AnswerRead::TAKEN};
}

// At a terminal an answer is a line: the next line that holds more than
// blanks, as read_line_answer() reads one.
bool read_answer_line(std::istream& in, std::string& line, std::size_t limit)
{
    bool whole = true;
    line.clear();
    while (line.empty() && whole && in && in.rdbuf()->sgetc() != std::char_traits<char>::eof())
        whole = read_line_answer(in, line, limit);
    return whole;
}

// A line typed at a terminal answers one question, whole ("Num 5" is a
// key's name); one that holds more than its answer is refused as such.
AnswerRead line_answer(const Question& question, const std::string& line, Answer& answer)
{
    std::optional<std::string> why = check_answer(question, line, answer);
    std::size_t blank = line.find_first_of(" \t");
    if (!why || blank == std::string::npos || question.multiple)
        return refused_for(why);
    if (question.kind == ANSWER_NAME)
        return {AnswerRead::REFUSED, "is not one word: a name takes no spaces"};
    Answer first;
    if (!check_answer(question, line.substr(0, blank), first))
        return {AnswerRead::REFUSED, "holds more than its answer: type one answer a line"};
    return refused_for(why);
}

// Reads the answer to a generator file's question as one word (a text: its
// line) and checks it as the command line does (a key by its name too). A
// name longer than its limit is refused, never cut into one; so, at a
// terminal, is a line of more than one word.
AnswerRead read_file_answer(const Question& question, Answer& answer, std::string& word)
{
    // One byte past the longest name (the longest choice, or picks of them
    // all with their commas), so that a longer word is never cut into one.
    std::size_t limit = question.kind == ANSWER_NAME ? NAME_READ_LIMIT
                        : question.multiple ? question.choices.size() * (CHOICE_NAME_LIMIT + 1)
                                            : CHOICE_NAME_LIMIT + 1;
    bool one_a_line = !kind_info(question.kind).takes_line && input_is_terminal();
    bool whole = kind_info(question.kind).takes_line
                     ? read_line_answer(std::cin, word, question.max_bytes)
                 : one_a_line ? read_answer_line(std::cin, word, limit)
                              : read_name_answer(std::cin, word, limit);
    if (question.multiple && !one_a_line)
        whole = read_picks_on(std::cin, word, limit) && whole;
    if (word.empty() && whole)
        return {AnswerRead::ENDED};
    if (!whole) {  // shown as going on; never taken as what was read of it
        word += CUT_MARK;
        bool own_most = question.kind == ANSWER_NAME || question.kind == ANSWER_TEXT;
        return {AnswerRead::REFUSED, "is longer than " +
                                         std::to_string(own_most ? question.max_bytes : limit - 1) +
                                         " bytes"};
    }
    if (one_a_line)
        return line_answer(question, word, answer);
    return refused_for(check_answer(question, word, answer));
}

// The prompt of a choice asked as a list: its text and its default; the
// list draws the choices.
std::string list_prompt(const Question& question)
{
    std::string prompt = question.text;
    if (!question.default_text.empty())
        prompt += " [" + visible_text(question.default_text) + "]";
    return prompt + '\n';
}

// Asks a choice question by a list at a terminal, as ask_from_file() asks
// by a line: a refused answer is said with its reason and asked again.
// False when the input ended; `too_small` when the window has no room for
// the list, which then is asked by a line.
bool ask_by_list(const Question& question, Answer& answer, bool& too_small)
{
    for (;;) {
        std::string prompt = list_prompt(question);
        std::cout << prompt;
        ListAnswer got = choose_from_list(question, prompt);
        if (got.ended) {
            refuse(std::cin, std::cout, question);
            return false;
        }
        if (got.too_small) {
            too_small = true;
            return false;
        }
        std::optional<std::string> refused =
            check_answer(question, got.as_default ? question.default_text : got.word, answer);
        answer.followed = got.as_default && question.default_from != NO_QUESTION;
        if (!refused) {
            std::cout << "ok\n" << '\n';
            return true;
        }
        std::cout << "'" << visible_text(got.word) << "' " << *refused << '\n';
        if (question.failure_is_own)
            std::cout << question.failure << '\n';
    }
}

// Asks a key question at a terminal key by key: a key that types no text
// answers it by its name (as a key named is kept), a line typed answers it
// as at any question, an empty line takes the default. A refused answer is said with its reason and
// asked again.
bool ask_by_key(const Question& question, Answer& answer)
{
    for (;;) {
        std::string prompt = prompt_from_file(question);
        std::cout << prompt;
        KeyTyped got = read_key_typed(prompt, !question.default_text.empty(), key_name_of);
        if (got.ended) {
            refuse(std::cin, std::cout, question);
            return false;
        }
        std::string word =
            got.key_id != 0 ? key_name_of(got.key_id) : without_blanks_around(got.line);
        AnswerRead read = word.empty()
                              ? refused_for(check_answer(question, question.default_text, answer))
                              : line_answer(question, word, answer);
        answer.followed = word.empty() && question.default_from != NO_QUESTION;
        if (read.outcome == AnswerRead::TAKEN) {
            std::cout << "ok\n" << '\n';
            return true;
        }
        std::cout << "'" << visible_text(word) << "' " << read.why << '\n';
        if (question.failure_is_own)
            std::cout << question.failure << '\n';
    }
}

// Whether a key question is asked key by key: somebody at a terminal to press one.
bool asked_by_key(const Question& question)
{
    return question.kind == ANSWER_KEY && input_is_terminal() && output_is_terminal();
}

// Whether a question is asked by a list: a choice, with somebody at a
// terminal to move the highlight.
bool asked_by_list(const Question& question)
{
    return question.kind == ANSWER_CHOICE && input_is_terminal() && output_is_terminal() &&
           !question.choices.empty();
}

// Asks a question of a generator file: its prompt says its default and
// lists its choices; an empty line takes the default where there is one.
// At a terminal a refused answer is said with its reason and the question
// asked again, the rest of its line dropped; from a pipe or a file it ends
// the dialogue, so that no later answer shifts to the wrong question.
bool ask_from_file(const Generator& generator, const Question& question, Answer& answer,
                   bool& at_line_start)
{
    if (asked_by_key(question)) {
        at_line_start = true;
        return ask_by_key(question, answer);
    }
    bool too_small = false;  // for a list: then the choices are typed
    if (asked_by_list(question)) {
        at_line_start = true;
        too_small = !list_fits(question);
        if (!too_small) {
            bool taken = ask_by_list(question, answer, too_small);
            if (!too_small)
                return taken;
        }
    }
    for (;;) {
        std::cout << prompt_from_file(question);
        if (too_small)
            std::cout << "(the window has no room for the list: type a name or number)\n";
        // An empty line: the default, or (a multiple choice without one) no pick.
        bool empty_line = (!question.default_text.empty() || question.multiple) &&
                          takes_default(std::cin, at_line_start);
        if (empty_line && !question.default_text.empty()) {
            check_answer(question, question.default_text, answer);  // checked when read
            answer.followed = question.default_from != NO_QUESTION;
            std::cout << "ok\n" << '\n';
            return true;
        }
        std::string word;
        AnswerRead read{AnswerRead::ENDED};
        if (empty_line) {  // taken whole: the next answer starts a line
            read = refused_for(check_answer(question, word, answer));
        } else {
            at_line_start = false;
            if (std::cin)
                read = read_file_answer(question, answer, word);
            // A text takes its line whole, its end too: the next answer
            // starts a line of its own.
            at_line_start = kind_info(question.kind).takes_line;
        }
        if (!std::cin)
            read.outcome = AnswerRead::ENDED;
        if (read.outcome == AnswerRead::TAKEN) {
            std::cout << "ok\n" << '\n';
            return true;
        }
        if (read.outcome == AnswerRead::ENDED || !input_is_terminal()) {
            refuse(std::cin, std::cout, question);
            std::cout.flush();  // the dialogue's words first, then why it ended
            if (!input_is_terminal())
                tell_stream_refusal(
                    generator, read.outcome == AnswerRead::ENDED
                                   ? question.answer + " has no answer: the input ended"
                                   : question.answer + " '" + visible_text(word) + "' " + read.why);
            return false;
        }
        std::cout << "'" << visible_text(word) << "' " << read.why << '\n';
        if (question.failure_is_own)
            std::cout << question.failure << '\n';
        if (!empty_line &&
            !kind_info(question.kind).takes_line)  // the rest of its line goes with it
            drop_typed_line();
        at_line_start = true;
    }
}

// The question at `index` with its default for the answers before it: one
// taken from an earlier answer is offered where it fits, as any default.
// `resolved` holds the copy where one is needed.
const Question& with_default(const Generator& generator, std::size_t index, const Answers& answers,
                             std::optional<Question>& resolved)
{
    const Question& own = generator.questions[index];
    if (own.default_from == NO_QUESTION)
        return own;
    Question& question = resolved.emplace(own);
    question.default_text = default_of(generator, index, answers);
    Answer fits;
    if (check_answer(question, question.default_text, fits))
        question.default_text.clear();
    return question;
}

// Asks every question in turn; false at the first refused answer. The
// kinder dialogue says a refused answer's reason and asks again at a
// terminal, takes key names and offers its defaults; the other one reads as
// the menu's entries read.
bool ask_questions(const Generator& generator, Answers& answers, bool kinder)
{
    bool at_line_start = true;
    bool accepted = true;
    for (std::size_t index = 0; accepted && index < generator.questions.size(); ++index) {
        std::optional<Question> resolved;
        const Question& question = with_default(generator, index, answers, resolved);
        Answer& answer = answers.at(index);
        if (!is_asked(generator, question, answers)) {  // its default, if it has one
            if (!question.default_text.empty())
                check_answer(question, question.default_text, answer);
            continue;
        }
        set_question_shown(kinder ? prompt_from_file(question) : question.text + '\n');
        accepted = kinder ? ask_from_file(generator, question, answer, at_line_start)
                   : question.kind == ANSWER_NAME
                       ? ask_name(std::cin, std::cout, question, answer.name)
                       : ask_number(std::cin, std::cout, generator, question, answer.number);
    }
    set_question_shown("");
    return accepted;
}

// Writes the script alone where the session says (standard output, while
// the questions were asked on standard error); whether it was written.
bool write_script_out(std::ostream& out, Session& session, const GeneratorScript& script)
{
    out.flush();  // the dialogue's words first
    int status = 1;
    if (FileError refused = refusal_of(script))
        report_error(failure_text("standard output", refused));
    else
        status = write_to_native(*session.script_out, "standard output", script);
    session.write_failed = session.write_failed || status != 0;
    if (status == 0)
        tell_written(session, "standard output", "");
    return status == 0;
}

// Announces the script, writes it safely to the session's file (keeping the
// earlier one as the session asks) and echoes this run's file in cyan; on a
// failed write says why instead of echoing (on standard error for a dialogue
// alone). Returns whether the script was written.
bool deliver_script(std::ostream& out, Session& session, const GeneratorScript& script)
{
    out << "now generate your script...\n\n" << '\n';
    if (session.script_out)
        return write_script_out(out, session, script);
    Echo echo;
    std::string kept_as;
    FileError failure = write_session_script(
        session, script,
        [&](const char* data, std::size_t size) { echo_block(out, data, size, echo); }, kept_as);
    if (!echo.cut.empty())
        out << visible_text(echo.cut);  // cut at the end of the file: no character
    if (failure && session.from_menu)
        out << visible_text(failure_text(session.path, failure)) << '\n';
    else if (failure)
        report_error(failure_text(session.path, failure));
    else if (echo.last != '\n')  // a last line without its line end
        out << '\n';
    session.write_failed = session.write_failed || failure;
    if (!failure && !session.from_menu) {
        out.flush();  // the echo first, then where it went
        tell_written(session, session.path, kept_as);
    }
    return !failure;
}

// Delivers the script to the file it goes to for these answers, or says why
// the file name they make is refused, with nothing written.
bool deliver_to_its_file(std::ostream& out, Session& session, const Generator& generator,
                         const Answers& answers)
{
    std::string path;
    if (std::optional<std::string> refusal = script_path(session, generator, answers, path)) {
        if (session.from_menu)
            out << "now generate your script...\n\n\n" << visible_text(*refusal) << '\n';
        else
            report_error(*refusal);
        session.write_failed = true;
        return false;
    }
    std::string shared = std::exchange(session.path, path);
    bool written = deliver_script(out, session, GeneratorScript(generator, answers));
    session.path = shared;
    return written;
}

}  // namespace

bool run_dialogue(const Generator& generator, Session& session)
{
    if (generator.startup_discard && session.from_menu)
        startup_discard(std::cin);
    if (!generator.title.empty())
        write_header(std::cout, generator.title);
    // A generator file's questions, and a built-in's asked at a terminal
    // outside the menu, are the kinder dialogue's: they offer the answers
    // kept from the generator's last run.
    bool kinder = !generator.source.empty() || (!session.from_menu && input_is_terminal());
    KeptFile kept = kept_file_of(generator.name);
    std::optional<Generator> offered;
    if (kinder) {
        if (std::optional<std::string> problem = read_kept_answers(kept))
            report_error(*problem);
        if (kept.answers)
            offered = with_kept_defaults(generator, *kept.answers);
    }
    const Generator& asked = offered ? *offered : generator;
    Answers answers(asked);
    bool accepted = ask_questions(asked, answers, kinder);
    if (accepted)
        keep_given_answers(kept, asked, answers);
    bool written = accepted && deliver_to_its_file(std::cout, session, asked, answers);
    if (session.from_menu)
        pause_console();
    return written;
}
