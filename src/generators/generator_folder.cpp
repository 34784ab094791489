// The folders generator files are read from: what names them, and which
// paths name one file.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "generator_reading.h"
#include "generators/generator_files.h"

namespace {

// Goes through std::u8string so that the bytes are taken as UTF-8 on Windows too, where a path
// made from a plain std::string is read in the system's code page.
std::filesystem::path path_of(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::vector<std::string> generator_files_in(const std::string& folder)
{
    std::vector<std::string> files = generator_files_listed(folder);
    std::sort(files.begin(), files.end());
    return files;
}

std::string file_stem(const std::string& path)
{
    return utf8_of(path_of(path).stem());
}

std::string file_name(const std::string& path)
{
    return utf8_of(path_of(path).filename());
}

std::vector<std::string> distinct_files(const std::vector<std::string>& paths)
{
    std::vector<std::string> distinct;
    for (const std::string& path : paths) {
        // same_file is false for a path it cannot look up, so a missing file given twice stays in
        // the list twice. Of two paths to one file the earlier is kept.
        bool again = std::any_of(distinct.begin(), distinct.end(), [&](const std::string& earlier) {
            return same_file(earlier, path);
        });
        if (!again)
            distinct.push_back(path);
    }
    return distinct;
}

std::optional<std::string> generator_folder_problem(const std::string& folder)
{
    // The error_code form reports a failed lookup here instead of throwing.
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path_of(folder), error);
    if (error)
        return "'" + folder + "' cannot be read: " + error.message();
    if (!std::filesystem::is_directory(status))
        return "'" + folder + "' is not a folder";
    return std::nullopt;
}
