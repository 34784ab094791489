#include "base/new_file.h"

#include "base/error_report.h"
#include "new_file_platform.h"

std::optional<std::string> write_new_file(const std::string& path, const std::string& text,
                                          bool& existed)
{
    existed = false;
    if (std::optional<std::string> problem = make_folders_above(path))
        return problem;
    NativeFile file = 0;
    int error = 0;
    if (!create_new_file(path, file, error, existed))
        return "cannot make " + path + ": " + error_text(error);
    bool written = write_and_flush(file, text, error);
    close_new_file(file);
    if (written)
        return std::nullopt;
    remove_new_file(path);  // no half a file
    return "cannot write " + path + ": " + error_text(error);
}
