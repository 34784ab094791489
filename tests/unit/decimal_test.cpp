#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "generators/decimal.h"

namespace {

TEST(Decimal, ShortestFormHasOneDigitAfterThePointAtLeast)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"1", "1.0"},
        {"1.50", "1.5"},
        {"007.25", "7.25"},
        {"-0", "0.0"},
        {"-0.000", "0.0"},
        {"+2", "2.0"},
        {"-12.500", "-12.5"},
        {"-0.5", "-0.5"},  // below one, still below zero
        {"-0.050", "-0.05"},
        {"-00.0", "0.0"},
        {"000", "0.0"},
        {"123456789012345.123456789012345", "123456789012345.123456789012345"},
        {"1234567890123456", std::nullopt},  // 16 digits before the point
        {"1.1234567890123456", std::nullopt},
        {"1.2.3", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"5.", std::nullopt},
        {".5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& [text, shortest] : cases)
        EXPECT_EQ(shortest_decimal(text), shortest) << text;
}

TEST(Decimal, ComparedExactlyAsNumbers)
{
    // (one, other, how one stands to the other)
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"1.0", "1.0", 0},   {"1.5", "1.25", 1},    {"9.0", "10.0", -1},
        {"-1.0", "0.0", -1}, {"-1.5", "-1.25", -1}, {"-10.0", "-9.0", -1},
        {"0.1", "0.09", 1},  {"2.0", "-3.0", 1},    {"123456789012345.1", "123456789012345.0", 1},
    };
    // Swapping the two must negate the result. Fractions go by value, so 1.5 is above 1.25
    // although 25 is more than 5.
    for (const auto& [one, other, order] : cases) {
        EXPECT_EQ(compare_decimals(one, other), order) << one << " / " << other;
        EXPECT_EQ(compare_decimals(other, one), -order) << other << " / " << one;
    }
    // The zero in 7.0 is there only for the form and counts as no place.
    EXPECT_EQ(decimal_places("7.25"), 2);
    EXPECT_EQ(decimal_places("7.0"), 0);
}

}  // namespace
