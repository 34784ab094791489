// Where a user keeps generator files on POSIX systems: the XDG
// configuration folder.

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/xdg_folder_posix.h"
#include "generator_reading.h"
#include "generators/generator_files.h"

std::string user_generator_folder()
{
    std::string config = xdg_folder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? "" : config + "/script-generator/generators";
}

std::string missing_generator_folder()
{
    return "neither XDG_CONFIG_HOME nor HOME names an absolute folder";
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
