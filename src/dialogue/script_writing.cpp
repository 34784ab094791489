#include "script_writing.h"

#include <cerrno>
#include <optional>

#include "base/error_report.h"
#include "kept/kept_answers.h"
#include "script_file/script_file.h"

void keep_given_answers(KeptFile& kept, const Generator& generator, const Answers& answers)
{
    if (std::optional<std::string> failure = keep_answers(kept, kept_form(generator, answers)))
        report_error("the answers were not kept: " + *failure);
}

FileError write_session_script(const Session& session, const GeneratorScript& script,
                               const BlockSink& read_back, std::string& kept_as)
{
    if (std::optional<std::string> refusal = script.refusal())
        return FileError{EINVAL, *refusal};
    return write_script_file(
        session.path.c_str(),
        [&](std::streambuf& sink) {
            ScriptOut out(sink);
            script.write(out);
        },
        script.size(), read_back, WriteOptions{true, session.backup, &kept_as});
}

void tell_written(const Session& session, const std::string& where, const std::string& kept_as)
{
    if (!session.verbose)
        return;
    report_error("wrote " + where);
    if (!kept_as.empty())
        report_error("kept the earlier script as " + kept_as);
}
