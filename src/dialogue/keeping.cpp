/*
 * Turns a run's answers into text and writes it to a file of the generator's own, then in a later
 * run reads them back to stand in as the questions' defaults. The generator ties both ends
 * together: its name gives the path, and its questions decide which of the kept answers are taken
 * up. A failure while keeping them ends in one line on standard error, and the caller gets no
 * status.
 */
#include "keeping.h"

#include <algorithm>
#include <optional>

#include "base/error_report.h"
#include "generators/kept_answers.h"
#include "script_file/script_file.h"

void keep_answers(const Generator& generator, const Answers& answers, const std::string& kept_file)
{
    std::string text = kept_answers_text(generator, answers);
    if (text == kept_file)
        return;  // --again with nothing changed
    std::string problem;
    std::string path = kept_answers_path(generator.name, problem);
    std::optional<std::string> failure;
    // An empty path means none could be made, and problem then holds the reason. Otherwise
    // make_folders_for decides whether the write below is tried at all.
    if (path.empty())
        failure = problem;
    else
        failure = make_folders_for(path);
    if (!failure) {
        auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
        FileError error = write_script_file(
            path.c_str(),
            [&](std::streambuf& sink) {
                sink.sputn(text.data(), static_cast<std::streamsize>(text.size()));
            },
            ContentSize{text.size(), lines}, [](const char*, std::size_t) {},
            WriteOptions{false, {}, nullptr, true});
        if (error)
            failure = path + ": " + error.message;
    }
    if (failure)
        report_error("the answers were not kept: " + *failure);
}

Generator with_kept_defaults(const Generator& generator)
{
    // The defaults are changed in a copy, since the generator passed in is const and may be the
    // one shared by the whole program.
    Generator offered = generator;
    std::optional<KeptAnswers> kept = read_kept_answers(generator);
    if (!kept)
        return offered;
    for (Question& question : offered.questions) {
        // A question keeps its own default unless an answer was kept for it, suits it and passes
        // check_answer. The parsed result in fits is dropped, because a default is held as text.
        const KeptAnswer* one = kept_answer(*kept, question.answer);
        Answer fits;
        if (one != nullptr && !kept_misfit(question, *one) &&
            !check_answer(question, one->text, fits))
            question.default_text = one->text;
    }
    return offered;
}

void tell_written(const Session& session, const std::string& where, const std::string& kept_as)
{
    if (!session.verbose)
        return;
    report_error("wrote " + where);
    if (!kept_as.empty())
        report_error("kept the earlier script as " + kept_as);
}
