#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "generators/key_codes.h"

namespace {

TEST(KeyCodes, OneEntryACodeInCodeOrder)
{
    std::set<std::string> names;
    for (int i = 0; i < KEY_CODE_COUNT; ++i) {
        EXPECT_TRUE(names.insert(KEY_CODES[i].name).second) << KEY_CODES[i].name;
        if (i > 0) {
            EXPECT_LT(KEY_CODES[i - 1].code, KEY_CODES[i].code) << KEY_CODES[i].name;
        }
    }
}

// Every key once, with its code after it, read down the columns; each
// column's codes end at one place, and the lines fit 80 columns.
TEST(KeyCodes, TableListsEveryKeyDownTheColumns)
{
    std::ostringstream out;
    write_key_table(out);
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    const int rows = static_cast<int>(lines.size());
    ASSERT_GT(rows, 0);
    std::vector<std::size_t> code_ends;  // per column, where its codes end
    for (int row = 0; row < rows; ++row) {
        const std::string& line = lines[static_cast<std::size_t>(row)];
        EXPECT_LE(line.size(), 80u) << line;
        std::size_t at = 0;
        for (std::size_t column = 0;; ++column) {
            int index = static_cast<int>(column) * rows + row;
            if (index >= KEY_CODE_COUNT)
                break;
            const KeyCode& key = KEY_CODES[index];
            at = line.find_first_not_of(' ', at);
            ASSERT_EQ(line.compare(at, std::strlen(key.name), key.name), 0)
                << "row " << row << ": " << line;
            at = line.find_first_not_of(' ', at + std::strlen(key.name));
            std::string code = std::to_string(key.code);
            ASSERT_EQ(line.compare(at, code.size(), code), 0) << key.name << ": " << line;
            at += code.size();
            ASSERT_TRUE(at == line.size() || line[at] == ' ') << key.name;
            if (column == code_ends.size())
                code_ends.push_back(at);
            EXPECT_EQ(at, code_ends[column]) << key.name;
        }
        EXPECT_EQ(at, line.size()) << "more in row " << row << ": " << line;
    }
    EXPECT_LE(code_ends.size(), 4u);
}

// Names as people type them: any case, with or without spaces, '-' and
// '_'; a key whose own name holds one of those is reached by that name.
TEST(KeyCodes, NamesAreMatchedAsPeopleTypeThem)
{
    const std::vector<std::pair<std::string, int>> named = {
        {"Page Up", 33},   {"page-up", 33}, {"PAGEUP", 33},      {"page_up", 33}, {"pAgE uP", 33},
        {"num-lock", 144}, {"Num -", 109},  {"num-", 109},       {"- _", 189},    {"-_", 189},
        {"F5", 116},       {"f-5", 116},    {"Left_Shift", 160},
    };
    for (const auto& [name, code] : named) {
        int found = 0;
        EXPECT_TRUE(key_code_named(name, found)) << name;
        EXPECT_EQ(found, code) << name;
    }
    for (const char* name : {"", "-", "_", " ", "num", "pgup", "page--upp"}) {
        int found = 0;
        EXPECT_FALSE(key_code_named(name, found)) << name;
    }
}

// A name that is no key's but near one's says which it may have been.
TEST(KeyCodes, ANearNameIsTakenForASlip)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> slips = {
        {"pgup", "Page Up"},       {"Page-Upp", "Page Up"},   {"F55", "F5"},
        {"entr", "Enter"},         {"xyz", std::nullopt},     {"qq", std::nullopt},
        {"control", std::nullopt}, {"bakspace", "Backspace"},  // the first of the table
    };
    for (const auto& [name, slip] : slips)
        EXPECT_EQ(key_name_slipped(name), slip) << name;
}

}  // namespace
