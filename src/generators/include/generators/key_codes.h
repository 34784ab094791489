// The key ids the scripts' is_key_pressed takes: the Windows virtual-key
// codes of the keys a player is likely to bind.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct KeyCode {
    const char* name;
    int code;
};

// The keys, in the order of their codes.
extern const KeyCode KEY_CODES[];
extern const int KEY_CODE_COUNT;

// The code of the key named `name` as the table names it, without regard to
// case, spaces, or a '-' or '_' between letters or digits ("Page Up",
// "pageup", "page-up", "b"); false for no such key.
bool key_code_named(const std::string& name, int& code);

// The key's name as --keys spells it ("F7" for 118), or its id where the
// table names no such key.
std::string key_name_of(int code);

// The key name (as --keys spells it) that `name`, the name of no key, is
// most likely a slip for ("pgup": "PageUp"), if one is near enough.
std::optional<std::string> key_name_slipped(const std::string& name);

// Writes the table in columns that fit 80 columns, a name and its code in
// each cell, read down the columns.
void write_key_table(std::ostream& out);

// The key names as a user types them: no spaces, in lower case, those that
// are a word (completion offers them).
std::vector<std::string> key_names();
