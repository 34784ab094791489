// The user's state folder, where kept answers go. The platform's.
#pragma once

#include <optional>
#include <string>

// The folder kept answers go to (XDG_STATE_HOME, LOCALAPPDATA), ended by
// its separator; empty, with why in `problem`, when none is known.
std::string kept_answers_folder(std::string& problem);

// Makes the folders above the file `path` that are missing, for the user
// alone, and checks that those from the state folder down are the user's
// own and no other user may write them; why not, or nothing.
std::optional<std::string> make_folders_for(const std::string& path);

// The same check, making nothing: a folder missing is no problem.
std::optional<std::string> check_folders_for(const std::string& path);
