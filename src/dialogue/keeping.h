// The answers of a run kept for the next (--again, and the dialogue's
// defaults), and the script's whereabouts told.
#pragma once

#include <string>

#include "dialogue/dialogue.h"
#include "generators/answers.h"
#include "generators/generator.h"

// Keeps `answers` as the generator's last ones: written whole or not at all,
// without the script's flush to disk, unless the file read for them
// (`kept_file`) holds them already. A failure is said in one line on
// standard error and changes nothing else.
void keep_answers(const Generator& generator, const Answers& answers,
                  const std::string& kept_file = "");

// The generator with the answers kept from its last run, those that still
// fit, as the defaults of its questions.
Generator with_kept_defaults(const Generator& generator);

// Says on standard error, when the session asks, where the script went and
// where the earlier one is kept.
void tell_written(const Session& session, const std::string& where, const std::string& kept_as);
