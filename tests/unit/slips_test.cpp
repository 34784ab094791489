#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "base/slips.h"

namespace {

TEST(Slips, EditsCountOneSlipEach)
{
    struct Case {
        std::string one, other;
        std::size_t edits;
    };
    // Case is ignored and two swapped neighbours are one edit, so "mxa" is 1 from "max" but 2 from
    // "min".
    const std::vector<Case> cases = {
        {"summary", "summary", 0}, {"SUMMARY", "summary", 0}, {"summery", "summary", 1},
        {"mxa", "max", 1},         {"mxa", "min", 2},         {"weap", "WEAPON", 2},
        {"txet", "text", 1},       {"ab", "ba", 1},           {"", "abc", 3},
        {"abcdef", "a", 3},  // past `most`: more than 2
    };
    // With a limit of 2, a larger distance comes back as 3.
    for (const Case& c : cases)
        EXPECT_EQ(edits_between(c.one, c.other, 2), std::min<std::size_t>(c.edits, 3))
            << c.one << " / " << c.other;
}

// The names' case is ASCII's alone: A to Z, no neighbour, no byte beyond.
TEST(Slips, NamesAreMatchedInAsciiCase)
{
    EXPECT_EQ(lower_case("AZaz@[`{09 \xc3\x89"), "azaz@[`{09 \xc3\x89");
    EXPECT_EQ(edits_between("ZEBRA", "zebra", 2), 0u);
}

TEST(Slips, TheNearestWordWithinItsAllowance)
{
    const std::vector<std::string_view> keys = {"min", "max", "default", "chars"};
    EXPECT_EQ(likely_slip("mxa", keys), 1u);
    EXPECT_EQ(likely_slip("defualt", keys), 2u);
    EXPECT_EQ(likely_slip("MAX", keys), 1u);
    // Never all of a word's own letters: one letter is no slip for another.
    EXPECT_EQ(likely_slip("Z", std::vector<std::string_view>{"A"}), std::nullopt);
    EXPECT_EQ(likely_slip("zzz", keys), std::nullopt);
    EXPECT_EQ(likely_slip("x", std::vector<std::string_view>{""}), std::nullopt);
}

}  // namespace
