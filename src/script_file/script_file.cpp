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

// N of a name NAME.~N~ (a decimal of any length without a leading zero),
// or "" for any other.
std::string backup_number(const std::string& name, const std::string& prefix)
{
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.back() != '~')
        return "";
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
    if (digits.empty() || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return "";
    return digits;
}

// Whether the decimal `one` is larger than `other` (either may be "").
bool larger(const std::string& one, const std::string& other)
{
    return one.size() != other.size() ? one.size() > other.size() : one > other;
}

// The decimal one past `digits` ("" being 0).
std::string one_more(std::string digits)
{
    std::size_t at = digits.size();
    while (at > 0 && digits[at - 1] == '9')
        digits[--at] = '0';
    if (at == 0)
        return "1" + digits;
    ++digits[at - 1];
    return digits;
}

// The largest number of the names NAME.~N~ among `names` ("" for none).
std::string highest_number(const std::vector<std::string>& names, const std::string& prefix)
{
    std::string highest;
    for (const std::string& name : names) {
        std::string number = backup_number(name, prefix);
        if (larger(number, highest))
            highest = number;
    }
    return highest;
}

bool numbers_backups(BackupControl control, const std::string& prefix,
                     const std::vector<std::string>& names)
{
    return control == BACKUP_NUMBERED ||
           (control == BACKUP_EXISTING && !highest_number(names, prefix).empty());
}

// The backup's path ("" when none is to be made), and whether it is a
// numbered one, which no write ever replaces.
struct PlannedBackup {
    std::string path;
    bool numbered = false;
};

PlannedBackup planned_backup(FileSteps& steps, const Backup& backup)
{
    if (backup.control == BACKUP_NONE || !steps.replaces_earlier())
        return {};
    std::vector<std::string> numbered;
    if (backup.control != BACKUP_SIMPLE)
        numbered = steps.names_beginning(steps.target_name() + ".~");
    Backup kept = backup;
    if (!steps.keeps_suffix(kept.suffix))
        kept.suffix = "~";
    return {backup_name(steps.target(), steps.target_name(), kept, numbered),
            numbers_backups(kept.control, steps.target_name() + ".~", numbered)};
}

// The numbered backup's path after `path` (one that ends in .~N~).
std::string next_numbered(const std::string& path)
{
    std::size_t open = path.rfind(".~", path.size() - 2);
    return path.substr(0, open + 2) + one_more(path.substr(open + 2, path.size() - open - 3)) + "~";
}

// Keeps the earlier file as the backup planned. A numbered backup's name
// taken meanwhile (by a run beside this one) is never replaced: the next
// number is tried.
FileError keep_backup(FileSteps& steps, PlannedBackup& backup)
{
    constexpr int NAMES_TRIED = 64;
    FileError error;
    for (int tried = 1;; ++tried) {
        error = steps.keep_earlier_as(backup.path, !backup.numbered);
        if (error.code != NAME_TAKEN || tried == NAMES_TRIED)
            break;
        backup.path = next_numbered(backup.path);
        if ((error = steps.check_name(backup.path)))
            break;
    }
    if (error.code == NAME_TAKEN)
        error = FileError{NAME_TAKEN, "every name tried was taken meanwhile"};
    if (error)
        error.backup = backup.path;
    return error;
}

}  // namespace

std::string failure_text(const std::string& path, const FileError& error)
{
    if (!error.backup.empty())
        return "cannot keep the earlier script as " + error.backup + ": " + error.message;
    return "cannot write " + path + ": " + error.message;
}

std::string backup_name(const std::string& target, const std::string& name, const Backup& backup,
                        const std::vector<std::string>& numbered_names)
{
    std::string prefix = name + ".~";
    if (!numbers_backups(backup.control, prefix, numbered_names))
        return target + backup.suffix;
    return target + ".~" + one_more(highest_number(numbered_names, prefix)) + "~";
}

FileError write_script_file_with(FileSteps& steps, const char* path, const ContentWriter& write,
                                 const ContentSizer& size_of, const BlockSink& read_back,
                                 const WriteOptions& options)
{
    FileError error = steps.resolve_target(path);
    PlannedBackup backup = error ? PlannedBackup{} : planned_backup(steps, options.backup);
    if (!error && !backup.path.empty())
        error = steps.check_name(backup.path);
    if (error && !backup.path.empty())
        error.backup = backup.path;
    if (!error)
        error =
            steps.check_room(bytes_on_disk(size_of(steps.room()), steps.extra_bytes_per_line()));
    if (!error)
        error = steps.open_new_file();
    if (!error)
        error = steps.keep_attributes();
    if (!error)
        error = steps.write_content(write);
    if (!error && options.durable)
        error = steps.make_durable();
    if (!error && !backup.path.empty())
        error = keep_backup(steps, backup);
    if (!error)
        error = steps.put_in_place();
    if (!error && !backup.path.empty() && options.kept_as != nullptr)
        *options.kept_as = backup.path;
    if (!error)
        steps.read_back(read_back, read_back_block.data(), read_back_block.size());
    steps.finish();
    return error;
}

FileError write_script_file(const char* path, const ContentWriter& write,
                            const ContentSizer& size_of, const BlockSink& read_back,
                            const WriteOptions& options)
{
    std::unique_ptr<FileSteps> steps = platform_file_steps(options);
    return write_script_file_with(*steps, path, write, size_of, read_back, options);
}

FileError write_script_file(const char* path, const ContentWriter& write, const ContentSize& size,
                            const BlockSink& read_back, const WriteOptions& options)
{
    return write_script_file(
        path, write, [size](std::uint64_t) { return size; }, read_back, options);
}
