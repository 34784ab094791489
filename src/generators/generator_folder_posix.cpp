// Where a user keeps generator files on POSIX systems: the XDG
// configuration folder.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_report.h"
#include "generator_file.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"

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

std::string user_generator_folder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative folder is to be ignored, as the XDG rules say of
    // XDG_CONFIG_HOME: it would name a different folder in each directory.
    if (config != nullptr && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/.config";
    else
        return "";
    return base + "/script-generator/generators";
}

std::string missing_generator_folder()
{
    return "neither XDG_CONFIG_HOME nor HOME names an absolute folder";
}

std::optional<std::string> read_bounded_file(const std::string& path, std::string& text,
                                             const FileBounds& bounds, bool* missing)
{
    // O_NONBLOCK: a FIFO put in the folder must not hold the program up.
    int no_link = bounds.follow_links ? 0 : O_NOFOLLOW;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_link);
    if (fd < 0 && missing != nullptr)
        *missing = errno == ENOENT;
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

std::vector<std::string> generator_files_listed(const std::string& folder)
{
    std::vector<std::string> files;
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr)
        return files;
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = readdir(entries)) {
        std::string_view name = entry->d_name;
        // Whatever it is: one that is no file is named when it is read.
        if (name.size() > 5 && name.substr(name.size() - 5) == ".toml")
            files.push_back(prefix + entry->d_name);
    }
    closedir(entries);
    return files;
}

bool same_file(const std::string& one, const std::string& other)
{
    struct stat first {};
    struct stat second {};
    return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
