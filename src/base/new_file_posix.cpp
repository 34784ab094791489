#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/error_report.h"
#include "base/folders_above.h"
#include "base/new_file.h"
#include "base/output_buffer.h"

namespace {

// Makes each missing folder above `path`; why one cannot be, or nothing.
std::optional<std::string> make_folders_above(const std::string& path)
{
    return each_folder_above(path, [](const std::string& folder) -> std::optional<std::string> {
        struct stat found {};
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return "cannot make " + folder + ": " + error_text(errno);
        if (stat(folder.c_str(), &found) != 0 || !S_ISDIR(found.st_mode))
            return folder + " is not a folder";
        return std::nullopt;
    });
}

}  // namespace

std::optional<std::string> write_new_file(const std::string& path, const std::string& text,
                                          bool& existed)
{
    existed = false;
    if (std::optional<std::string> problem = make_folders_above(path))
        return problem;
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0) {
        existed = errno == EEXIST;
        return "cannot make " + path + ": " + error_text(errno);
    }
    int error = 0;
    bool written = write_native(file, text.data(), text.size(), error);
    if (written && fsync(file) != 0) {
        written = false;
        error = errno;
    }
    close(file);
    if (written)
        return std::nullopt;
    unlink(path.c_str());  // no half a file
    return "cannot write " + path + ": " + error_text(error);
}

std::string path_in(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}
