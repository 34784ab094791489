// What every way a generator runs does around its script: the answers
// kept, the script written to its file, and where it went told.
#pragma once

#include <optional>
#include <string>

#include "dialogue/session.h"
#include "generators/answers.h"
#include "generators/generator_script.h"
#include "kept/kept_file.h"
#include "script_file/file_content.h"

// Keeps `answers` as the generator's last ones in `kept` (unless they are
// kept already). A failure is said in one line on standard error and
// changes nothing else.
void keep_given_answers(KeptFile& kept, const Generator& generator, const Answers& answers);

// The file the script goes to: -o's, else the generator's own file name for
// these answers, else gen_script-1.txt. Why the name the answers make may
// not be written ("...: nothing was written"), or nothing.
std::optional<std::string> script_path(const Session& session, const Generator& generator,
                                       const Answers& answers, std::string& path);

// Writes the script safely to the session's file, keeping the earlier one
// as the session asks (its backup's path in `kept_as`), and hands the new
// file back block by block to `read_back`. A script the template refuses
// (a number past the limit) is a failure before anything is written.
// Why `script` is refused before a byte of it is written, as a write's
// failure, or none.
FileError refusal_of(const GeneratorScript& script);

FileError write_session_script(const Session& session, const GeneratorScript& script,
                               const BlockSink& read_back, std::string& kept_as);

// Writes the script to `file` (one of the program's own descriptors, or
// standard output) from where it stands, as standard output is written,
// with the platform's line ends.
// Returns the exit status: 0, or 1 after a failure, said on standard error
// with `path`.
int write_to_native(NativeFile file, const std::string& path, const GeneratorScript& script);

// Says on standard error, when the session asks, where the script went and
// where the earlier one is kept.
void tell_written(const Session& session, const std::string& where, const std::string& kept_as);
