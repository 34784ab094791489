// Where the program keeps its state on POSIX systems: the XDG state folder.

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/error_report.h"
#include "generators/kept_answers.h"

std::string kept_answers_folder(std::string& problem)
{
    // A relative folder is to be ignored, as the XDG rules say: it would
    // name a different folder in each directory.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/script-generator/answers/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/script-generator/answers/";
    problem = "neither XDG_STATE_HOME nor HOME names an absolute folder";
    return "";
}

std::optional<std::string> make_folders_for(const std::string& path)
{
    // Each folder on the way, from the top; the XDG rules want those made
    // for the user alone.
    for (std::size_t end = path.find('/', 1); end != std::string::npos;
         end = path.find('/', end + 1)) {
        std::string part = path.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make " + part + ": " + error_text(errno);
    }
    return std::nullopt;
}
