// Where a dialogue runs, and what its writes keep and say.
#pragma once

#include <optional>
#include <string>

#include "base/output_buffer.h"
#include "kept/kept_file.h"
#include "script_file/file_content.h"

constexpr const char* SCRIPT_FILE = "gen_script-1.txt";

// What a run's options ask of its writes, as the command line's table of
// options sets it: one value, carried to the code that acts on it.
struct RunOptions {
    Backup backup = {};    // how the script a write replaces is kept
    bool verbose = false;  // each write says where the script went
};

// Where a dialogue runs: from the menu (with the entry's start-up discard and
// the pause at its end), or alone, straight from the command line.
struct Session {
    bool from_menu = true;
    std::string path = SCRIPT_FILE;     // the script file
    bool path_given = false;            // by -o: a generator's own file name gives way
    bool write_failed = false;          // a script of this session could not be written
    RunOptions run = {};                // what the run's options ask of its writes
    std::optional<KeptFile> kept = {};  // the kept answers read for the run (--again)
    // Where the script alone goes when the questions are asked on standard
    // error (-o - at a terminal), rather than to a file and its echo.
    std::optional<NativeFile> script_out = {};
};
