// Replacing the script file so that it is never lost: the new script goes to
// a file of its own in the same directory, and only a complete script that is
// on disk is renamed over the old one.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/error_report.h"
#include "base/output_buffer.h"
#include "base/temporary_file_posix.h"
#include "base/visible_text.h"
#include "script_file_steps.h"
#include "script_target_posix.h"

namespace {

// In an append-only folder a new name can be made but never renamed or
// removed again.
bool is_append_only(const std::string& directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool append_only = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    close(fd);
    return append_only;
}

// A script that cannot fit is refused before a byte is written, and so is
// one for a directory that has been removed (the current one, say), where
// the kernel would refuse the new file with a misleading reason.
int check_room(const std::string& directory, std::uint64_t bytes)
{
    struct stat folder {};
    if (stat(directory.c_str(), &folder) != 0)
        return errno;
    if (folder.st_nlink == 0)
        return ENOENT;
    if (is_append_only(directory))
        return EPERM;
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return EFBIG;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        bytes > limit.rlim_cur)
        return EFBIG;
    struct statvfs space {};
    if (statvfs(directory.c_str(), &space) != 0)
        return errno;
    if (space.f_blocks == 0)  // ramfs and the like count no blocks: nothing to check
        return 0;
    unsigned long long free_bytes =
        static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    return bytes > free_bytes ? ENOSPC : 0;
}

// The most bytes a file in `directory` may take: the largest size a file
// can say, the file size limit, the free space; where one cannot be found
// the others stand, and check_room() says why.
std::uint64_t room_in(const std::string& directory)
{
    auto most = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        most = std::min<std::uint64_t>(most, limit.rlim_cur);
    struct statvfs space {};
    if (statvfs(directory.c_str(), &space) == 0 && space.f_blocks != 0)
        most = std::min<std::uint64_t>(most, static_cast<unsigned long long>(space.f_bavail) *
                                                 space.f_frsize);
    return most;
}

// The start of every temporary name beside `target`: ".NAME.", with NAME
// cut (at a character's start) so that the whole name stays within the
// folder's limit however long the target's name is.
std::string temporary_prefix(const std::string& target)
{
    constexpr std::size_t NAME_LIMIT_BYTES = 255;
    constexpr std::size_t SUFFIX_ROOM = 32;  // "N.tmp", and more
    std::string base = base_of(target);
    if (base.size() > NAME_LIMIT_BYTES - SUFFIX_ROOM) {
        std::size_t cut = NAME_LIMIT_BYTES - SUFFIX_ROOM;
        while (cut > 0 && is_utf8_continuation(static_cast<unsigned char>(base[cut])))
            --cut;
        base.resize(cut);
    }
    return directory_of(target) + "/." + base + ".";
}

// A target's temporary files take one of a few fixed names, so that the
// leftovers of killed runs are found without reading the folder.
constexpr int TEMPORARY_NAMES = 16;

std::string temporary_name(const std::string& prefix, int slot)
{
    return prefix + std::to_string(slot) + ".tmp";
}

}  // namespace

bool is_temporary_name(const std::string& path)
{
    const std::string suffix = ".tmp";
    std::string base = base_of(path);
    if (base.size() <= suffix.size() + 3 || base[0] != '.' ||
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::size_t slot_end = base.size() - suffix.size();
    std::size_t dot = base.rfind('.', slot_end - 1);
    if (dot == std::string::npos || dot < 2)  // ".NAME.": a name of a byte at least
        return false;
    std::string slot = base.substr(dot + 1, slot_end - dot - 1);
    for (int number = 0; number < TEMPORARY_NAMES; ++number)
        if (slot == std::to_string(number))
            return true;
    return false;
}

const char* temporary_name_form()
{
    return ".NAME.N.tmp";
}

namespace {

// Every run holds a lock on its temporary file for as long as it lives: a
// file whose lock can be taken belongs to no live run, on this machine or
// another sharing the folder. File systems without locks say so, and their
// files are never taken for leftovers.
bool lock_file(int fd)
{
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool same_file(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// `name` still names the file open as `fd`.
bool still_named(int fd, const std::string& name)
{
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && lstat(name.c_str(), &named) == 0 && same_file(held, named);
}

// Removes the temporary file `name` when no run holds it and it is the
// user's own (root's are all): another user's lock file is not ours to
// break. The name is checked to be the locked file's once the lock is held:
// the file may have been renamed into place, and another run's taken the
// name, meanwhile.
void remove_if_left_over(const std::string& name)
{
    int fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        (held.st_uid == geteuid() || geteuid() == 0) && lock_file(fd) && still_named(fd, name))
        unlink(name.c_str());
    close(fd);  // and with it the lock
}

// A run killed while its new file has a name leaves that file behind, and no
// system call closes that moment: each write removes the leftovers of its
// target first.
void remove_left_over_temporary_files(const std::string& prefix)
{
    for (int slot = 0; slot < TEMPORARY_NAMES; ++slot) {
        std::string name = temporary_name(prefix, slot);
        if (access(name.c_str(), F_OK) == 0)
            remove_if_left_over(name);
    }
}

// The file the new script goes to; `name` stays empty while it has none.
struct NewFile {
    int fd = -1;
    std::string name;
};

void take_name(NewFile& file, const std::string& name)
{
    file.name = name;
    set_cleanup_file(file.name.c_str());  // removed should a signal end the program
}

// A named file is made first and locked second: a clean-up by another run
// in between removes it, which the run sees, and tries the next name.
int open_named_file(const std::string& prefix, NewFile& file)
{
    for (int slot = 0; slot < TEMPORARY_NAMES; ++slot) {
        std::string name = temporary_name(prefix, slot);
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno;
        if (!lock_file(fd) && errno == EWOULDBLOCK) {
            close(fd);  // a clean-up holds it, and removes it
            continue;
        }
        if (!still_named(fd, name)) {
            close(fd);
            continue;
        }
        file.fd = fd;
        take_name(file, name);
        return 0;
    }
    return EEXIST;
}

// An unnamed file in the target's directory where the file system allows it,
// so that nothing is left behind if the program is killed while writing;
// otherwise a hidden temporary name.
int open_new_file(const std::string& target, NewFile& file)
{
    file.fd = open(directory_of(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (file.fd >= 0) {
        lock_file(file.fd);  // before it has a name, so that no clean-up can take it
        return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
    return open_named_file(temporary_prefix(target), file);
}

int link_as(int fd, const std::string& name)
{
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    // Without the right to link by descriptor, link through /proc.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

// Gives an unnamed file a temporary name next to the target, just before the
// rename.
int name_new_file(const std::string& target, NewFile& file)
{
    std::string prefix = temporary_prefix(target);
    for (int slot = 0; file.name.empty() && slot < TEMPORARY_NAMES; ++slot) {
        std::string name = temporary_name(prefix, slot);
        int error = link_as(file.fd, name);
        if (error == 0)
            take_name(file, name);
        else if (error != EEXIST)
            return error;
    }
    return file.name.empty() ? EEXIST : 0;
}

// The names of the earlier file's extended attributes, each ended by a NUL.
int extended_attribute_names(const std::string& path, std::vector<char>& names)
{
    for (;;) {
        ssize_t size = listxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? 0 : errno;  // a file system without them
        names.resize(static_cast<std::size_t>(size));
        size = listxattr(path.c_str(), names.data(), names.size());
        if (size >= 0) {
            names.resize(static_cast<std::size_t>(size));
            return 0;
        }
        if (errno != ERANGE)  // grown meanwhile: ask again
            return errno;
    }
}

// Copies the earlier file's extended attributes, its access ACL among them,
// as a copy that keeps attributes does. One that cannot be set is left out,
// but for the ACL: without it the mode's group bits, which hold the ACL's
// mask, would give the group what only the ACL's named users had, so the
// script is refused instead.
int keep_extended_attributes(int fd, const std::string& path)
{
    std::vector<char> names;
    if (int error = extended_attribute_names(path, names); error != 0)
        return error;
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
        const char* name = &names[at];
        bool is_acl = std::strcmp(name, "system.posix_acl_access") == 0;
        ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = getxattr(path.c_str(), name, value.data(), value.size());
        }
        if (size < 0 || fsetxattr(fd, name, value.data(), static_cast<std::size_t>(size), 0) != 0) {
            if (is_acl)
                return errno;
        }
    }
    return 0;
}

// A new file in a folder with a default ACL gets an access ACL from it; an
// earlier file without one must not gain it, so it goes, and the mode is
// set again (the group bits held the ACL's mask meanwhile).
int drop_inherited_acl(int fd, const std::string& path, const struct stat& old)
{
    if (getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 || errno != ENODATA)
        return 0;
    if (fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP)
        return errno;
    return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

// Keeps the old file's owner where allowed, then all its permission bits:
// a change of owner clears the set-user-ID and set-group-ID bits, so the mode
// comes second.
int keep_attributes(int fd, const std::string& path, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only permitted for one's own files; the new file is then ours.
    }
    if (fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    if (int error = keep_extended_attributes(fd, path); error != 0)
        return error;
    return drop_inherited_acl(fd, path, old);
}

void sync_directory(const std::string& directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The names in `directory` that begin with `prefix`.
std::vector<std::string> names_in(const std::string& directory, const std::string& prefix)
{
    std::vector<std::string> names;
    DIR* entries = opendir(directory.c_str());
    if (entries == nullptr)
        return names;
    while (const dirent* entry = readdir(entries))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            names.emplace_back(entry->d_name);
    closedir(entries);
    return names;
}

// Another name for the file at `target`, at `backup`: a hard link, so that
// the file is whole under one name or the other at every moment. What is
// at `backup` already (a link planted there too) goes first when `replace`
// says so: the earlier file is still at `target` meanwhile, and nothing is
// left beside the backup however the program ends. A run beside this one
// that takes the name in between is outwaited by trying again, and so is
// one that renames its script over the target just as it is linked (the
// kernel may then say the target is gone).
FileError link_backup(const std::string& target, const std::string& backup, bool replace)
{
    constexpr int TRIES = 16;
    int error = 0;
    for (int tried = 0; tried < TRIES; ++tried) {
        if (link(target.c_str(), backup.c_str()) == 0)
            return FileError{};
        error = errno;
        if (error == EPERM)  // as a file system without hard links says
            return FileError{EPERM, error_text(EPERM) + " (hard links may not be made here)"};
        if (error == ENOENT)
            continue;
        if (error != EEXIST)
            return failure(error);
        if (!replace)
            return FileError{NAME_TAKEN, error_text(EEXIST)};
        if (unlink(backup.c_str()) != 0 && errno != ENOENT)
            return failure(errno);
    }
    return failure(error);
}

class PosixFileSteps : public FileSteps {
public:
    PosixFileSteps(bool durable, bool follow_links) : durable_(durable), follow_links_(follow_links)
    {
    }

    FileError resolve_target(const char* path) override
    {
        FileError error = ::resolve_target(path, target_, earlier_, exists_, follow_links_);
        if (!error && is_temporary_name(target_))
            return FileError{EINVAL, "its name has the form of the program's temporary files"};
        return error;
    }

    const std::string& target() const override { return target_; }
    bool replaces_earlier() const override { return exists_; }
    std::string target_name() const override { return base_of(target_); }

    std::vector<std::string> names_beginning(const std::string& prefix) override
    {
        return names_in(directory_of(target_), prefix);
    }

    FileError check_name(const std::string& path) override
    {
        long most = pathconf(directory_of(path).c_str(), _PC_NAME_MAX);
        std::size_t limit = most > 0 ? static_cast<std::size_t>(most) : 255;
        return result(base_of(path).size() > limit ? ENAMETOOLONG : 0);
    }

    FileError keep_earlier_as(const std::string& path, bool replace) override
    {
        return link_backup(target_, path, replace);
    }

    unsigned extra_bytes_per_line() const override { return 0; }

    std::uint64_t room() override { return room_in(directory_of(target_)); }

    FileError check_room(std::uint64_t bytes) override
    {
        return result(::check_room(directory_of(target_), bytes));
    }

    FileError open_new_file() override
    {
        remove_left_over_temporary_files(temporary_prefix(target_));
        return result(::open_new_file(target_, file_));
    }

    FileError keep_attributes() override
    {
        return result(exists_ ? ::keep_attributes(file_.fd, target_, earlier_) : 0);
    }

    FileError write_content(const ContentWriter& write) override
    {
        OutputBuffer buffer(file_.fd, 1 << 17);
        write(buffer);
        buffer.pubsync();
        return result(buffer.error());
    }

    FileError make_durable() override { return result(fsync(file_.fd) == 0 ? 0 : errno); }

    FileError put_in_place() override
    {
        int error = name_new_file(target_, file_);
        if (error == 0 && rename(file_.name.c_str(), target_.c_str()) != 0)
            error = errno;
        if (error != 0)
            return failure(error);
        placed_ = true;
        set_cleanup_file(nullptr);
        if (durable_)
            sync_directory(directory_of(target_));
        return FileError{};
    }

    // Reads the new file back through its own descriptor: another program
    // writing the same name meanwhile cannot change what this run shows.
    void read_back(const BlockSink& read_back, char* block, std::size_t block_size) override
    {
        off_t at = 0;
        for (;;) {
            ssize_t size = pread(file_.fd, block, block_size, at);
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0)
                return;
            read_back(block, static_cast<std::size_t>(size));
            at += size;
        }
    }

    void finish() override
    {
        if (!placed_ && !file_.name.empty())
            unlink(file_.name.c_str());
        set_cleanup_file(nullptr);
        if (file_.fd >= 0)
            close(file_.fd);  // on disk already: fsync has reported any failure
    }

private:
    static FileError result(int error) { return error == 0 ? FileError{} : failure(error); }

    bool durable_;
    bool follow_links_;
    std::string target_;
    struct stat earlier_ {};
    bool exists_ = false;
    NewFile file_;
    bool placed_ = false;
};

}  // namespace

std::unique_ptr<FileSteps> platform_file_steps(const WriteOptions& options)
{
    return std::make_unique<PosixFileSteps>(options.durable, !options.own_name);
}
