// Where the program keeps its state on POSIX systems: the XDG state folder.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/error_report.h"
#include "base/folders_above.h"
#include "base/xdg_folder_posix.h"
#include "state_folder.h"

namespace {

// The user's state folder, without a '/' at its end; "" when none is known.
std::string state_folder()
{
    return xdg_folder("XDG_STATE_HOME", ".local/state");
}

// Why the folder `path` may not hold the program's state, or nothing. The
// state folder itself may be a link the user made; the folders below it
// are the program's own, reached through no link. Each must be the user's,
// and no other user's to write: else another user could put a link or a
// file of their choosing where the program writes.
std::optional<std::string> unfit_folder(const std::string& path, bool program_s_own)
{
    struct stat folder {};
    if ((program_s_own ? lstat(path.c_str(), &folder) : stat(path.c_str(), &folder)) != 0)
        return "cannot use " + path + ": " + error_text(errno);
    if (S_ISLNK(folder.st_mode))
        return path + " is a symbolic link, not a folder of the program's";
    if (!S_ISDIR(folder.st_mode))
        return path + " is not a folder";
    if (folder.st_uid != geteuid())
        return path + " belongs to another user";
    // The user's own group may write the state folder (a umask of 002 makes
    // it so); the program's folders are made for the user alone.
    bool group_writes =
        (folder.st_mode & S_IWGRP) != 0 && (program_s_own || folder.st_gid != getegid());
    if (group_writes || (folder.st_mode & S_IWOTH) != 0)
        return path + " may be written by other users";
    return std::nullopt;
}

// Checks (and, when `make` says so, makes for the user alone, as the XDG
// rules want) each folder above `path` from the state folder down.
std::optional<std::string> own_folders_for(const std::string& path, bool make)
{
    std::string state = state_folder();
    if (state.empty() || path.compare(0, state.size() + 1, state + "/") != 0)
        return "no state folder holds " + path;
    bool nothing_kept = false;
    std::optional<std::string> problem =
        each_folder_above(path, [&](const std::string& part) -> std::optional<std::string> {
            if (make && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return "cannot make " + part + ": " + error_text(errno);
            if (nothing_kept || part.size() < state.size())
                return std::nullopt;  // above the state folder: the system's and the user's
            struct stat found {};
            if (!make && lstat(part.c_str(), &found) != 0 && errno == ENOENT) {
                nothing_kept = true;  // nothing kept there yet
                return std::nullopt;
            }
            return unfit_folder(part, part.size() > state.size());
        });
    return nothing_kept ? std::nullopt : problem;
}

}  // namespace

std::string kept_answers_folder(std::string& problem)
{
    std::string state = state_folder();
    if (!state.empty())
        return state + "/script-generator/answers/";
    problem = "neither XDG_STATE_HOME nor HOME names an absolute folder";
    return "";
}

std::optional<std::string> make_folders_for(const std::string& path)
{
    return own_folders_for(path, true);
}

std::optional<std::string> check_folders_for(const std::string& path)
{
    return own_folders_for(path, false);
}
