// Replacing the script file so that it is never lost: the new script goes to
// a file of its own in the same directory, and only a complete script that is
// on disk is renamed over the old one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "generators/dialogue.h"
#include "menu/fd_output.h"

namespace {

constexpr int MAX_LINKS = 40;

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links, so that the file a link points to is replaced and
// the link stays. Sets `found` when the final file exists.
int resolve_target(const char* path, std::string& target, struct stat& found, bool& exists)
{
    target = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        if (lstat(target.c_str(), &found) != 0) {
            exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(found.st_mode)) {
            exists = true;
            if (S_ISDIR(found.st_mode))
                return EISDIR;
            // A device or a pipe must not be renamed over.
            return S_ISREG(found.st_mode) ? 0 : NOT_A_REGULAR_FILE;
        }
        char link[PATH_MAX];
        ssize_t size = readlink(target.c_str(), link, sizeof link - 1);
        if (size < 0)
            return errno;
        link[size] = '\0';
        target = (link[0] == '/') ? std::string(link) : directory_of(target) + "/" + link;
    }
    return ELOOP;
}

std::string temporary_name(const std::string& target, int attempt)
{
    std::size_t slash = target.rfind('/');
    std::string base = (slash == std::string::npos) ? target : target.substr(slash + 1);
    return directory_of(target) + "/." + base + "." + std::to_string(getpid()) + "." +
           std::to_string(attempt) + ".tmp";
}

// The file the new script goes to; `name` stays empty while it has none.
struct NewFile {
    int fd = -1;
    std::string name;
};

// An unnamed file in the target's directory where the file system allows it,
// so that nothing is left behind if the program is killed while writing;
// otherwise a hidden temporary name.
int open_new_file(const std::string& target, NewFile& file)
{
    file.fd = open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file.fd >= 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporary_name(target, attempt);
        file.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd >= 0) {
            file.name = name;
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
            file.name = name;
        else if (error != EEXIST)
            return error;
    }
    return file.name.empty() ? EEXIST : 0;
}

// Keeps the old file's permission bits and, where allowed, its owner.
int keep_attributes(int fd, const struct stat& old)
{
    if (fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only permitted for one's own files; the new file is then ours.
    }
    return 0;
}

int write_rows_to(int fd, const std::function<void(ScriptOut&)>& write_rows)
{
    FdOutput buffer(fd, 1 << 17);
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
    int error = exists ? keep_attributes(file.fd, old) : 0;
    if (error == 0)
        error = write_rows_to(file.fd, write_rows);
    if (error == 0)
        error = name_new_file(target, file);
    return error;
}

}  // namespace

int write_script_file(const char* path, const std::function<void(ScriptOut&)>& write_rows)
{
    std::string target;
    struct stat old {};
    bool exists = false;
    int error = resolve_target(path, target, old, exists);
    NewFile file;
    if (error == 0)
        error = open_new_file(target, file);
    if (error != 0)
        return error;
    error = fill_new_file(target, file, old, exists, write_rows);
    if (close(file.fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(file.name.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        sync_directory(directory_of(target));
    else if (!file.name.empty())
        unlink(file.name.c_str());
    return error;
}
