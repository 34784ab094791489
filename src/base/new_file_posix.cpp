#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/error_report.h"
#include "base/folders_above.h"
#include "base/new_file.h"
#include "new_file_platform.h"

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

bool create_new_file(const std::string& path, NativeFile& file, int& error, bool& existed)
{
    int made = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (made < 0) {
        error = errno;
        existed = errno == EEXIST;
        return false;
    }
    file = made;
    return true;
}

bool write_and_flush(NativeFile file, const std::string& text, int& error)
{
    if (!write_native(file, text.data(), text.size(), error))
        return false;
    if (fsync(static_cast<int>(file)) == 0)
        return true;
    error = errno;
    return false;
}

void close_new_file(NativeFile file)
{
    close(static_cast<int>(file));
}

void remove_new_file(const std::string& path)
{
    unlink(path.c_str());
}

std::string path_in(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}
