// Replacing the script file so that it is never lost: the new script goes to
// a file of its own in the same directory, and only a complete script that is
// on disk is renamed over the old one.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/output_buffer.h"
#include "script_file.h"

namespace {

constexpr int MAX_LINKS = 40;

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's rule for links in shared directories (such as /tmp): in a
// sticky directory that everybody may write to, only a link of one's own or
// of the directory's owner is followed.
bool may_follow(const struct stat& link, const struct stat& directory)
{
    bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// The link's target, with its directory made canonical so that a long chain
// of links never makes a long path.
int follow_link(std::string& target)
{
    char link[PATH_MAX];
    ssize_t size = readlink(target.c_str(), link, sizeof link - 1);
    if (size < 0)
        return errno;
    link[size] = '\0';
    std::string next = (link[0] == '/') ? std::string(link) : directory_of(target) + "/" + link;
    char* directory = realpath(directory_of(next).c_str(), nullptr);
    if (directory == nullptr)
        return errno;
    std::string canonical = directory;
    std::free(directory);
    target = (canonical == "/" ? "" : canonical) + "/" + base_of(next);
    return 0;
}

FileError failure(int error)
{
    return {error, error_text(error)};
}

// Follows symbolic links, so that the file a link points to is replaced and
// the link stays. Sets `exists` when the final file exists.
FileError resolve_target(const char* path, std::string& target, struct stat& found, bool& exists)
{
    target = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        if (lstat(target.c_str(), &found) != 0) {
            exists = false;
            return errno == ENOENT ? FileError{} : failure(errno);
        }
        if (!S_ISLNK(found.st_mode)) {
            exists = true;
            if (S_ISDIR(found.st_mode))
                return failure(EISDIR);
            // A device or a pipe must not be renamed over.
            if (!S_ISREG(found.st_mode))
                return FileError{EINVAL, "not a regular file"};
            // Nor a file the user could not open for writing (root may).
            return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? FileError{}
                                                                              : failure(errno);
        }
        struct stat directory {};
        if (stat(directory_of(target).c_str(), &directory) != 0)
            return failure(errno);
        if (!may_follow(found, directory))
            return failure(EACCES);
        if (int error = follow_link(target); error != 0)
            return failure(error);
    }
    return failure(ELOOP);
}

// A script that cannot fit is refused before a byte is written, and so is
// one for a directory that has been removed (the current one, say), where
// the kernel would refuse the new file with a misleading reason.
int check_room(const std::string& directory, const ScriptSize& size)
{
    struct stat folder {};
    if (stat(directory.c_str(), &folder) != 0)
        return errno;
    if (folder.st_nlink == 0)
        return ENOENT;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size.bytes > limit.rlim_cur)
        return EFBIG;
    struct statvfs space {};
    if (statvfs(directory.c_str(), &space) != 0)
        return errno;
    unsigned long long free_bytes =
        static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    return size.bytes > free_bytes ? ENOSPC : 0;
}

std::string temporary_name(const std::string& target, int attempt)
{
    return directory_of(target) + "/." + base_of(target) + "." + std::to_string(getpid()) + "." +
           std::to_string(attempt) + ".tmp";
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

// An unnamed file in the target's directory where the file system allows it,
// so that nothing is left behind if the program is killed while writing;
// otherwise a hidden temporary name.
int open_new_file(const std::string& target, NewFile& file)
{
    file.fd = open(directory_of(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (file.fd >= 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporary_name(target, attempt);
        file.fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd >= 0) {
            take_name(file, name);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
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
    for (int attempt = 0; file.name.empty() && attempt < 100; ++attempt) {
        std::string name = temporary_name(target, attempt);
        int error = link_as(file.fd, name);
        if (error == 0)
            take_name(file, name);
        else if (error != EEXIST)
            return error;
    }
    return file.name.empty() ? EEXIST : 0;
}

// Keeps the old file's owner where allowed, then all its permission bits:
// a change of owner clears the set-user-ID and set-group-ID bits, so the mode
// comes second.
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

int keep_attributes(int fd, const std::string& path, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only permitted for one's own files; the new file is then ours.
    }
    if (fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    return keep_extended_attributes(fd, path);
}

int write_rows_to(int fd, const std::function<void(ScriptOut&)>& write_rows)
{
    OutputBuffer buffer(fd, 1 << 17);
    ScriptOut out(buffer);
    write_rows(out);
    if (buffer.pubsync() != 0 || buffer.error() != 0)
        return buffer.error();
    return fsync(fd) == 0 ? 0 : errno;
}

void sync_directory(const std::string& directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

int fill_new_file(const std::string& target, NewFile& file, const struct stat& old, bool exists,
                  const std::function<void(ScriptOut&)>& write_rows)
{
    int error = exists ? keep_attributes(file.fd, target, old) : 0;
    if (error == 0)
        error = write_rows_to(file.fd, write_rows);
    if (error == 0)
        error = name_new_file(target, file);
    return error;
}

// Reads the new file back through its own descriptor: another program
// writing the same name meanwhile cannot change what this run shows.
void read_back_file(int fd, const BlockSink& read_back)
{
    char* block = read_back_block();
    off_t at = 0;
    for (;;) {
        ssize_t size = pread(fd, block, READ_BACK_BLOCK, at);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            return;
        read_back(block, static_cast<std::size_t>(size));
        at += size;
    }
}

}  // namespace

FileError write_script_file(const char* path, const std::function<void(ScriptOut&)>& write_rows,
                            const ScriptSize& size, const BlockSink& read_back)
{
    std::string target;
    struct stat old {};
    bool exists = false;
    if (FileError refused = resolve_target(path, target, old, exists))
        return refused;
    int error = check_room(directory_of(target), size);
    NewFile file;
    if (error == 0)
        error = open_new_file(target, file);
    if (error != 0)
        return failure(error);
    error = fill_new_file(target, file, old, exists, write_rows);
    if (error == 0 && rename(file.name.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        sync_directory(directory_of(target));
    else if (!file.name.empty())
        unlink(file.name.c_str());
    set_cleanup_file(nullptr);
    if (error == 0)
        read_back_file(file.fd, read_back);
    close(file.fd);  // on disk already: fsync has reported any failure
    return error == 0 ? FileError{} : failure(error);
}
