#include "script_writing.h"

#include <cerrno>
#include <optional>

#include "base/error_report.h"
#include "base/plain_output.h"
#include "base/visible_text.h"
#include "kept/kept_answers.h"
#include "script_file/script_file.h"

void keep_given_answers(KeptFile& kept, const Generator& generator, const Answers& answers)
{
    if (std::optional<std::string> failure = keep_answers(kept, kept_form(generator, answers)))
        report_error("the answers were not kept: " + *failure);
}

std::optional<std::string> script_path(const Session& session, const Generator& generator,
                                       const Answers& answers, std::string& path)
{
    // Set first, so that path holds the session's own on the early return and also after a
    // refusal; the generated name replaces it only at the end.
    path = session.path;
    if (session.path_given || !generator.output)
        return std::nullopt;
    std::string name;
    // The name is tested for the temporary form only if it could be made, so the first problem
    // found is the one reported.
    std::optional<std::string> problem = script_file_name(generator, answers, name);
    if (!problem && is_temporary_name(name))
        problem = "the script's file name '" + visible_text(name) +
                  "' has the form of the program's temporary files (" + temporary_name_form() + ")";
    if (problem)
        return *problem + ": nothing was written";
    path = name;
    return std::nullopt;
}

FileError refusal_of(const GeneratorScript& script)
{
    std::optional<std::string> refusal = script.refusal();
    return refusal ? FileError{FileError::REFUSED, *refusal} : FileError{};
}

FileError write_session_script(const Session& session, const GeneratorScript& script,
                               const BlockSink& read_back, std::string& kept_as)
{
    if (FileError refused = refusal_of(script))
        return refused;
    return write_script_file(
        session.path.c_str(),
        [&](std::streambuf& sink) {
            ScriptOut out(sink);
            script.write(out);
        },
        [&](std::uint64_t most) { return script.size(most); }, read_back,
        WriteOptions{true, session.run.backup, &kept_as});
}

int write_to_native(NativeFile file, const std::string& path, const GeneratorScript& script)
{
    prepare_plain_output();
    OutputBuffer buffer(file, 1 << 17, TEXT_ENDS_LINES_CRLF);
    ScriptOut out(buffer);
    script.write(out);
    // The flush must come before error() is asked, or a failure in writing the last buffered part
    // would go unnoticed and the status would be 0.
    buffer.pubsync();
    if (buffer.error() == 0)
        return 0;
    report_error("cannot write " + path + ": " + error_text(buffer.error()));
    return 1;
}

void tell_written(const Session& session, const std::string& where, const std::string& kept_as)
{
    if (!session.run.verbose)
        return;
    report_error("wrote " + where);
    if (!kept_as.empty())
        report_error("kept the earlier script as " + kept_as);
}
