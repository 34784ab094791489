// The ways a generator runs besides the dialogue's frame itself: with its
// answers given, its dialogue alone, and from the menu.

#include <cerrno>
#include <optional>
#include <string>

#include "base/error_report.h"
#include "base/output_buffer.h"
#include "base/plain_output.h"
#include "console/console.h"
#include "dialogue/dialogue.h"
#include "generators/built_ins.h"
#include "keeping.h"
#include "script_file/script_file.h"

namespace {

int write_to_standard_output(const GeneratorScript& script)
{
    ScriptOut out(plain_output());
    script.write(out);
    return finish_plain_output();
}

// Writes the script to one of the program's own descriptors at its offset,
// as standard output is written.
int write_to_descriptor(int descriptor, const std::string& path, const GeneratorScript& script)
{
    prepare_plain_output();
    OutputBuffer buffer(static_cast<NativeFile>(descriptor), 1 << 17);
    ScriptOut out(buffer);
    script.write(out);
    buffer.pubsync();
    if (buffer.error() == 0)
        return 0;
    report_error("cannot write " + path + ": " + error_text(buffer.error()));
    return 1;
}

}  // namespace

int write_generator_script(const Generator& generator, const Answers& answers,
                           const Session& session)
{
    keep_answers(generator, answers, session.kept_file);
    GeneratorScript script(generator, answers);
    const std::string& path = session.path;
    if (std::optional<std::string> refusal = script.refusal()) {
        report_error(
            failure_text(path == "-" ? "standard output" : path, FileError{EINVAL, *refusal}));
        return 1;
    }
    int descriptor = own_descriptor(path);
    int status = 0;
    std::string kept_as;
    if (path == "-" || descriptor == 1) {
        status = write_to_standard_output(script);
    } else if (descriptor >= 0) {
        status = write_to_descriptor(descriptor, path, script);
    } else {
        ScriptSize size = script.size();
        FileError failure = write_script_file(
            path.c_str(),
            [&](std::streambuf& sink) {
                ScriptOut out(sink);
                script.write(out);
            },
            ContentSize{size.bytes, size.lines}, [](const char*, std::size_t) {},
            WriteOptions{true, session.backup, &kept_as});
        if (failure)
            report_error(failure_text(path, failure));
        status = failure ? 1 : 0;
    }
    if (status == 0)
        tell_written(session, path == "-" ? "standard output" : path, kept_as);
    return status;
}

int run_generator_dialogue(const Generator& generator, Session session)
{
    session.from_menu = false;
    console_start();
    bool written = run_dialogue(generator, session);
    set_colour(Hstd, ATTR_NORMAL);
    int status = console_finish();
    return status != 0 ? status : (written ? 0 : 1);
}

void run_in_menu(const Generator& generator, Session& session)
{
    run_dialogue(generator, session);
}

bool names_own_descriptor(const std::string& path)
{
    return own_descriptor(path) >= 0;
}

void goto_func_1(Session& session)
{
    run_in_menu(actor_generator(), session);
}

void goto_func_2(Session& session)
{
    run_in_menu(vehicle_generator(), session);
}

void goto_func_3(Session& session)
{
    run_in_menu(weapon_generator(), session);
}

void goto_func_4(Session& session)
{
    run_in_menu(guard_generator(), session);
}
