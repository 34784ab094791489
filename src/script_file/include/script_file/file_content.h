// What the script file's writer takes and gives: the content, its size, the
// blocks read back, and the failure. The recipe and the platforms' steps
// share these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>

#include "base/content_size.h"

// Writes the content into the stream buffer it is given.
using ContentWriter = std::function<void(std::streambuf& sink)>;

// Works out the content's size, needed only up to `most` bytes: past them,
// any size above `most` will do.
using ContentSizer = std::function<ContentSize(std::uint64_t most)>;

// Why the script file could not be written: the system's code and its
// message. A code of 0 is no failure; REFUSED, a script refused before a
// byte of it is written (its numbers past what a script holds), which no
// system's code says.
struct FileError {
    static constexpr int REFUSED = -2;
    int code = 0;
    std::string message;
    std::string backup = {};  // the backup's path, when it is the backup that could not be made
    explicit operator bool() const { return code != 0; }
};

// Receives the written file back, block by block.
using BlockSink = std::function<void(const char* data, std::size_t size)>;

// Which earlier file a write keeps, as GNU cp and mv name it: none, FILE~
// (simple), FILE.~N~ with N one past the highest there (numbered), or
// numbered where numbered ones exist and simple otherwise (existing).
enum BackupControl { BACKUP_NONE, BACKUP_SIMPLE, BACKUP_NUMBERED, BACKUP_EXISTING };

struct Backup {
    BackupControl control = BACKUP_NONE;
    std::string suffix = "~";  // of a simple backup
};

// How a file is written besides its content.
struct WriteOptions {
    bool durable = true;  // on disk before it takes the target's place
    Backup backup = {};
    std::string* kept_as = nullptr;  // set to the backup's path when one is made
    // The program's own file (the kept answers): a link at its name is
    // replaced, never followed.
    bool own_name = false;
};
