#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/bounded_file.h"
#include "base/error_report.h"

namespace {

// Reads what `fd` holds, up to the limit; a file that grew past it since it
// was measured is refused all the same.
std::optional<std::string> read_all(int fd, std::string& text, const FileBounds& bounds)
{
    text.clear();
    char block[1 << 14];
    for (;;) {
        ssize_t size = read(fd, block, sizeof block);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            return "cannot be read: " + error_text(errno);
        if (size == 0)
            return std::nullopt;
        if (text.size() + static_cast<std::size_t>(size) > bounds.limit)
            return bounds.too_large;
        text.append(block, static_cast<std::size_t>(size));
    }
}

}  // namespace

std::optional<std::string> read_bounded_file(const std::string& path, std::string& text,
                                             const FileBounds& bounds, bool* missing)
{
    // O_NONBLOCK: a FIFO put in the folder must not hold the program up.
    int no_link = bounds.follow_links ? 0 : O_NOFOLLOW;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_link);
    if (fd < 0 && missing != nullptr)
        *missing = errno == ENOENT;
    if (fd < 0 && missing != nullptr && *missing)
        return std::string("does not exist");  // said by the caller, if at all
    if (fd < 0 && errno == ELOOP && !bounds.follow_links)
        return std::string("is a symbolic link, which is not followed");
    if (fd < 0)
        return "cannot be read: " + error_text(errno);
    std::optional<std::string> problem;
    struct stat file {};
    if (fstat(fd, &file) != 0)
        problem = "cannot be read: " + error_text(errno);
    else if (S_ISDIR(file.st_mode))
        problem = std::string("is a folder, not ") + bounds.what;
    else if (!S_ISREG(file.st_mode))
        problem = "is not a regular file";
    else if (static_cast<std::uintmax_t>(file.st_size) > bounds.limit)
        problem = bounds.too_large;
    else
        problem = read_all(fd, text, bounds);
    close(fd);
    return problem;
}
