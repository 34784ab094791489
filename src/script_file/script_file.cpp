#include "script_file/script_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script_file_steps.h"

namespace {

// The block the new file is read back in: one for the program's life, so
// that no write allocates it.
std::array<char, std::size_t{1} << 16> read_back_block{};

// The bytes the file takes with the platform's line ends. A count past what
// 64 bits hold stays at the most they hold, which every file is too small for.
std::uint64_t bytes_on_disk(const ContentSize& size, unsigned extra_per_line)
{
    std::uint64_t extra = size.lines;
    if (extra_per_line != 0 && extra > UINT64_MAX / extra_per_line)
        return UINT64_MAX;
    extra *= extra_per_line;
    return extra > UINT64_MAX - size.bytes ? UINT64_MAX : size.bytes + extra;
}

// N of a name NAME.~N~, or 0 for any other.
unsigned long backup_number(const std::string& name, const std::string& prefix)
{
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.back() != '~')
        return 0;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoul(digits);
}

// The backup's path, or "" when none is to be made.
std::string planned_backup(FileSteps& steps, const Backup& backup)
{
    if (backup.control == BACKUP_NONE || !steps.replaces_earlier())
        return "";
    std::vector<std::string> numbered;
    if (backup.control != BACKUP_SIMPLE)
        numbered = steps.names_beginning(steps.target_name() + ".~");
    return backup_name(steps.target(), steps.target_name(), backup, numbered);
}

}  // namespace

std::string backup_name(const std::string& target, const std::string& name, const Backup& backup,
                        const std::vector<std::string>& numbered_names)
{
    std::string prefix = name + ".~";
    unsigned long highest = 0;
    for (const std::string& numbered : numbered_names)
        highest = std::max(highest, backup_number(numbered, prefix));
    bool numbering =
        backup.control == BACKUP_NUMBERED || (backup.control == BACKUP_EXISTING && highest > 0);
    if (!numbering)
        return target + backup.suffix;
    return target + ".~" + std::to_string(highest + 1) + "~";
}

FileError write_script_file_with(FileSteps& steps, const char* path, const ContentWriter& write,
                                 const ContentSize& size, const BlockSink& read_back,
                                 const WriteOptions& options)
{
    FileError error = steps.resolve_target(path);
    std::string backup = error ? "" : planned_backup(steps, options.backup);
    if (!error && !backup.empty())
        error = steps.check_name(backup);
    if (!error)
        error = steps.check_room(bytes_on_disk(size, steps.extra_bytes_per_line()));
    if (!error)
        error = steps.open_new_file();
    if (!error)
        error = steps.keep_attributes();
    if (!error)
        error = steps.write_content(write);
    if (!error && options.durable)
        error = steps.make_durable();
    if (!error && !backup.empty())
        error = steps.keep_earlier_as(backup);
    if (!error)
        error = steps.put_in_place();
    if (!error && !backup.empty() && options.kept_as != nullptr)
        *options.kept_as = backup;
    if (!error)
        steps.read_back(read_back, read_back_block.data(), read_back_block.size());
    steps.finish();
    return error;
}

FileError write_script_file(const char* path, const ContentWriter& write, const ContentSize& size,
                            const BlockSink& read_back, const WriteOptions& options)
{
    std::unique_ptr<FileSteps> steps = platform_file_steps(options.durable);
    return write_script_file_with(*steps, path, write, size, read_back, options);
}
