// The ways a generator runs besides the dialogue's frame itself: with its
// answers given, its dialogue alone, and from the menu.

#include <optional>
#include <string>

#include "base/error_report.h"
#include "base/output_buffer.h"
#include "base/plain_output.h"
#include "console/console.h"
#include "dialogue/dialogue.h"
#include "generators/built_ins.h"
#include "script_file/script_file.h"
#include "script_writing.h"

namespace {

int write_to_standard_output(const GeneratorScript& script)
{
    ScriptOut out(plain_output());
    script.write(out);
    return finish_plain_output();
}

// A write to a stream that is no file, told as the session asks once it is
// done; its status.
int told(const Session& session, const std::string& where, int status)
{
    // Only a status of 0 is told. A stream has no earlier script to keep, hence the empty last
    // argument.
    if (status == 0)
        tell_written(session, where, "");
    return status;
}

}  // namespace

int write_generator_script(const Generator& generator, const Answers& answers,
                           const Session& session)
{
    KeptFile kept = session.kept ? *session.kept : kept_file_of(generator.name);
    keep_given_answers(kept, generator, answers);
    GeneratorScript script(generator, answers);
    Session here = session;
    if (std::optional<std::string> refusal = script_path(session, generator, answers, here.path)) {
        report_error(*refusal);
        return 1;
    }
    const std::string& path = here.path;
    const std::string where = path == "-" ? "standard output" : path;
    int descriptor = own_descriptor(path);
    std::string kept_as;
    FileError failure;
    if (path != "-" && descriptor < 0)  // a file: the refusal is the write's
        failure = write_session_script(
            here, script, [](const char*, std::size_t) {}, kept_as);
    else if (FileError refused = refusal_of(script))
        failure = refused;
    else if (path == "-" || descriptor == 1)
        return told(here, where, write_to_standard_output(script));
    else
        return told(here, where,
                    write_to_native(static_cast<NativeFile>(descriptor), path, script));
    if (failure) {
        report_error(failure_text(where, failure));
        return 1;
    }
    tell_written(here, where, kept_as);
    return 0;
}

int run_generator_dialogue(const Generator& generator, Session session)
{
    // The session is passed by value, so this flag and script_out below change nothing for the
    // caller.
    session.from_menu = false;
    if (session.path == "-")
        session.script_out = questions_to_standard_error();
    console_start();
    bool written = run_dialogue(generator, session);
    set_colour(Hstd, ATTR_NORMAL);
    // A console failure outranks the dialogue's result: a non-zero status is returned even if the
    // script was written. With status 0, written decides between 0 and 1.
    int status = console_finish();
    return status != 0 ? status : (written ? 0 : 1);
}

void goto_func_1(Session& session)
{
    // The result is dropped, as the menu entry returns nothing. The session goes on by reference,
    // so what the dialogue changes in it lasts beyond this entry.
    run_dialogue(actor_generator(), session);
}

void goto_func_2(Session& session)
{
    run_dialogue(vehicle_generator(), session);
}

void goto_func_3(Session& session)
{
    run_dialogue(weapon_generator(), session);
}

void goto_func_4(Session& session)
{
    run_dialogue(guard_generator(), session);
}
