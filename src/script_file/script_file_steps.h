// The steps of writing the script file, each platform's own, behind one
// interface; the recipe that runs them in order (script_file.cpp) is written
// once for both platforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script_file/file_content.h"

// The failure of keep_earlier_as() when the name it may not replace is taken.
constexpr int NAME_TAKEN = -1;

class FileSteps {
public:
    virtual ~FileSteps() = default;

    // Finds the file `path` names (through links), and refuses one that may
    // not be replaced; notes the earlier file, if there is one.
    virtual FileError resolve_target(const char* path) = 0;
    // The file the target names, through links; it exists when the write
    // replaces an earlier file.
    virtual const std::string& target() const = 0;
    virtual bool replaces_earlier() const = 0;
    // The last part of target().
    virtual std::string target_name() const = 0;
    // The names in the target's folder that begin with `prefix`.
    virtual std::vector<std::string> names_beginning(const std::string& prefix) = 0;
    // Refuses a backup name the file system cannot hold.
    virtual FileError check_name(const std::string& path) = 0;
    // Whether a simple backup's name may end with `suffix`: a suffix the
    // file system would strip, or read as more than a name, may not.
    virtual bool keeps_suffix(const std::string& /*suffix*/) const { return true; }
    // The earlier file also under `path`, before the new one takes its
    // place; what was there goes first when `replace` says so, and
    // otherwise the failure is NAME_TAKEN.
    virtual FileError keep_earlier_as(const std::string& path, bool replace) = 0;
    // The bytes each line end takes beyond its line feed.
    virtual unsigned extra_bytes_per_line() const = 0;
    // The most bytes a file at the target may take (the largest file, the
    // file size limit, the folder's free space), or UINT64_MAX where it is
    // not known: what the content's size need not be worked out past.
    virtual std::uint64_t room() { return UINT64_MAX; }
    // Refuses a script of `bytes` that no file can hold or that the target's
    // folder has no room for.
    virtual FileError check_room(std::uint64_t bytes) = 0;
    // A new file beside the target, left behind by no ending of the program.
    virtual FileError open_new_file() = 0;
    // Gives the new file the earlier file's owner, access and attributes.
    virtual FileError keep_attributes() = 0;
    virtual FileError write_content(const ContentWriter& write) = 0;
    // The rows are on disk.
    virtual FileError make_durable() = 0;
    // The new file takes the target's place in one step.
    virtual FileError put_in_place() = 0;
    // Hands the new file's content to `read_back`, through the new file
    // itself, read in `block` of `block_size` bytes.
    virtual void read_back(const BlockSink& read_back, char* block, std::size_t block_size) = 0;
    // Lets go of the new file; one that is not in place is removed.
    virtual void finish() = 0;
};

// The steps of this platform for a write with `options`: a file that need
// not be durable is not flushed to disk; the program's own file is reached
// through no link.
std::unique_ptr<FileSteps> platform_file_steps(const WriteOptions& options);

// The recipe, run with `steps`.
FileError write_script_file_with(FileSteps& steps, const char* path, const ContentWriter& write,
                                 const ContentSizer& size_of, const BlockSink& read_back,
                                 const WriteOptions& options = {});
