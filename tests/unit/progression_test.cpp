// The characters of whole numbers in progression, over one index and over
// two, divided or not, held to the numbers written out one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "progression.h"

namespace {

std::uint64_t written_out(long long first, long long step, long long count, long long other_step,
                          long long other_count)
{
    std::uint64_t total = 0;
    for (long long i = 0; i < count; ++i)
        for (long long j = 0; j < other_count; ++j)
            total += std::to_string(first + step * i + other_step * j).size();
    return total;
}

TEST(Progression, TwoIndicesInClosedFormAreWhatIsWritten)
{
    // Steps of either sign, 0 among them, and values that cross 0 and the
    // powers of ten from either side.
    const long long firsts[] = {0, 1, -1, 9, -10, 95, -1000, 99999, 2147483000};
    const long long steps[] = {0, 1, -1, 3, -7, 10, 333, -4096};
    const long long counts[] = {0, 1, 2, 13, 40};
    for (long long first : firsts)
        for (long long step : steps)
            for (long long other_step : steps)
                for (long long count : counts)
                    for (long long other_count : {1LL, 7LL, 31LL}) {
                        SCOPED_TRACE(std::to_string(first) + " " + std::to_string(step) + "x" +
                                     std::to_string(count) + " " + std::to_string(other_step) +
                                     "x" + std::to_string(other_count));
                        EXPECT_EQ(
                            progression_digits_2d(first, step, count, other_step, other_count),
                            written_out(first, step, count, other_step, other_count));
                    }
}

TEST(Progression, OneIndexAndItsLimits)
{
    for (long long first : {0LL, -5LL, 7LL, -999LL, 123456LL})
        for (long long step : {0LL, 1LL, -1LL, 9LL, -11LL, 1000LL})
            for (long long count : {0LL, 1LL, 12LL, 150LL}) {
                SCOPED_TRACE(std::to_string(first) + " " + std::to_string(step) + "x" +
                             std::to_string(count));
                EXPECT_EQ(progression_digits(first, step, count),
                          written_out(first, step, count, 0, 1));
            }
    // A billion of them, from 1: 9 of one digit, 90 of two, ... one of ten.
    EXPECT_EQ(progression_digits(1, 1, 1000000000), 8888888899u);
    EXPECT_EQ(progression_digits_2d(1, 1, 1000000000, 0, 3), 3 * 8888888899u);
}

// Python's (and Jinja's) // and %: the floor of the quotient, and a
// remainder with the divisor's sign.
long long floor_quotient(long long number, long long divisor)
{
    long long quotient = number / divisor;
    return number % divisor != 0 && (number < 0) != (divisor < 0) ? quotient - 1 : quotient;
}

std::uint64_t quotients_written_out(long long first, long long step, long long count,
                                    long long other_step, long long other_count, long long divisor)
{
    std::uint64_t total = 0;
    for (long long i = 0; i < count; ++i)
        for (long long j = 0; j < other_count; ++j)
            total +=
                std::to_string(floor_quotient(first + step * i + other_step * j, divisor)).size();
    return total;
}

std::uint64_t remainders_written_out(long long first, long long step, long long count,
                                     long long divisor)
{
    std::uint64_t total = 0;
    for (long long i = 0; i < count; ++i) {
        long long value = first + step * i;
        total += std::to_string(value - floor_quotient(value, divisor) * divisor).size();
    }
    return total;
}

TEST(Progression, QuotientsAndRemaindersInClosedFormAreWhatIsWritten)
{
    // Values of either sign that cross 0 and the divisor's multiples of the
    // powers of ten; divisors of one digit and of several.
    const long long firsts[] = {0, 1, -1, 9, -10, 95, -1000, 99999, -2147483000};
    const long long steps[] = {0, 1, -1, 3, -7, 10, 333, -4096};
    const long long divisors[] = {1, 2, 3, 7, 10, 11, 100, 1000, 65537};
    for (long long divisor : divisors)
        for (long long first : firsts)
            for (long long step : steps)
                for (long long count : {1LL, 2LL, 13LL, 40LL}) {
                    SCOPED_TRACE(std::to_string(first) + " " + std::to_string(step) + "x" +
                                 std::to_string(count) + " by " + std::to_string(divisor));
                    EXPECT_EQ(remainder_digits(first, step, count, divisor),
                              remainders_written_out(first, step, count, divisor));
                    for (long long other_step : {0LL, 1LL, -9LL, 250LL})
                        for (long long other_count : {1LL, 7LL})
                            EXPECT_EQ(quotient_digits(first, step, count, other_step, other_count,
                                                      divisor),
                                      quotients_written_out(first, step, count, other_step,
                                                            other_count, divisor));
                }
    // A billion of them, halved: 0 once, each of 1 to 499999999 twice, and
    // 500000000 once.
    std::uint64_t up_to_half = 9 + 90 * 2 + 900 * 3 + 9000 * 4 + 90000 * 5 + 900000 * 6 +
                               9000000 * 7 + 90000000 * 8ULL + 400000000 * 9ULL;
    EXPECT_EQ(quotient_digits(1, 1, 1000000000, 0, 1, 2), 1 + 2 * up_to_half + 9);
    EXPECT_EQ(remainder_digits(0, 1, 1000000000, 1000), 1000000 * (10 + 90 * 2 + 900 * 3ULL));
}

}  // namespace
