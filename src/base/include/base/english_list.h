// Words joined as an English list: "pistol, shotgun or sniper".
#pragma once

#include <string>
#include <vector>

// `words` with ", " between them and `last` (" or ", " and ") before the
// last one.
std::string listed(const std::vector<std::string>& words, const std::string& last);
