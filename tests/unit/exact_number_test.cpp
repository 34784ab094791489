// Whole numbers of any size, as a tag's operations work them out: held to
// what Python's integers give for the same steps.
#include <gtest/gtest.h>

#include <cstdint>

#include "exact_number.h"

namespace {

ExactNumber n(long long value)
{
    return ExactNumber(value);
}

// 2^power, built by steps of 2^31 and the rest.
ExactNumber power_of_two(int power)
{
    ExactNumber result = n(1);
    for (; power >= 31; power -= 31)
        result = result * n(1LL << 31);
    return result * n(1LL << power);
}

TEST(ExactNumber, WorksPastWhat64BitsHold)
{
    ExactNumber big = n(2147483647) * n(2147483647) * n(2147483647) * n(2147483647);
    // (2^31 - 1)^4 - (2^31 - 1)^4 + 5: exact, though the steps pass 2^123.
    EXPECT_EQ((big - big + n(5)).compare(n(5)), 0);
    EXPECT_EQ((big * n(0)).compare(n(0)), 0);
    EXPECT_TRUE((big * n(0)).is_zero());
    // 2^64, 2^64 - 1, -2^64: beyond a long long, each on its side.
    ExactNumber two_64 = power_of_two(64);
    EXPECT_LT(n(INT64_MAX).compare(two_64), 0);
    EXPECT_LT((n(0) - two_64).compare(n(INT64_MIN)), 0);
    EXPECT_EQ((two_64 - n(1)).wrapped(), UINT64_MAX);
    EXPECT_EQ(two_64.wrapped(), 0u);
    EXPECT_EQ((n(0) - two_64 + n(7)).wrapped(), 7u);
}

TEST(ExactNumber, SignsAndZeroAreOne)
{
    // 0 has one sign whichever way it is made.
    EXPECT_EQ(n(0).compare(n(5) - n(5)), 0);
    EXPECT_EQ(n(0).compare(-n(0)), 0);
    EXPECT_EQ((n(-3) + n(3)).compare(n(0)), 0);
    EXPECT_FALSE(n(0) < n(0));
    EXPECT_TRUE(n(-1) < n(0));
    EXPECT_TRUE(n(-5) < n(-4));
    EXPECT_TRUE(n(4) < n(5));
    EXPECT_FALSE(n(5) < n(-5));
    EXPECT_EQ((n(-6) * n(7)).compare(n(-42)), 0);
    EXPECT_EQ((n(-6) * n(-7)).compare(n(42)), 0);
    EXPECT_EQ((n(3) - n(10)).compare(n(-7)), 0);
    EXPECT_EQ((n(-3) - n(-10)).compare(n(7)), 0);
    EXPECT_EQ(n(INT64_MIN).wrapped(), static_cast<std::uint64_t>(INT64_MIN));
    EXPECT_EQ(n(-1).wrapped(), UINT64_MAX);
    // A carry and a borrow across the 32-bit digits.
    EXPECT_EQ((n(0xFFFFFFFFLL) + n(1)).compare(n(0x100000000LL)), 0);
    EXPECT_EQ((n(0x100000000LL) - n(1)).compare(n(0xFFFFFFFFLL)), 0);
    EXPECT_EQ((power_of_two(96) - n(1)).wrapped(), UINT64_MAX);
    EXPECT_EQ((power_of_two(96) - power_of_two(95)).compare(power_of_two(95)), 0);
}

}  // namespace
