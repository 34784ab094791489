#include "script_target_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/error_report.h"

namespace {

constexpr int MAX_LINKS = 40;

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

}  // namespace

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

FileError failure(int error)
{
    return {error, error_text(error)};
}

namespace {

// The descriptor a path of /dev or /proc names by its spelling, or -1.
int descriptor_spelt(const std::string& path)
{
    if (path == "/dev/stdin" || path == "/dev/stdout" || path == "/dev/stderr")
        return path == "/dev/stdin" ? 0 : path == "/dev/stdout" ? 1 : 2;
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      "/proc/" + std::to_string(getpid()) + "/fd/"}) {
        if (path.rfind(folder, 0) != 0)
            continue;
        std::string number = path.substr(folder.size());
        if (!number.empty() && number.size() < 10 &&
            number.find_first_not_of("0123456789") == std::string::npos)
            return std::stoi(number);
    }
    return -1;
}

}  // namespace

int own_descriptor(const std::string& path)
{
    std::string at = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        int descriptor = descriptor_spelt(at);
        if (descriptor >= 0)
            return descriptor;  // one that is not open fails as a write to it does
        struct stat found {};
        if (lstat(at.c_str(), &found) != 0 || !S_ISLNK(found.st_mode) || follow_link(at) != 0)
            return -1;
    }
    return -1;
}

FileError resolve_target(const char* path, std::string& target, struct stat& found, bool& exists,
                         bool follow_links)
{
    target = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        if (lstat(target.c_str(), &found) != 0) {
            exists = false;
            return errno == ENOENT ? FileError{} : failure(errno);
        }
        if (S_ISLNK(found.st_mode) && !follow_links) {
            exists = false;
            return FileError{};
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
