// The characters that whole numbers in arithmetic progression take when
// written in decimal, worked out in closed form: a few steps for each
// number of digits, however many numbers there are.
#pragma once

#include <cstdint>

// Wide enough for any sum or product of two 64-bit numbers on the way.
__extension__ using Wide = __int128;

// The characters (digits and minus signs) of first, first + step, ...:
// `count` numbers. Past 2^64 - 1 it stays there.
std::uint64_t progression_digits(long long first, long long step, std::uint64_t count);

// The characters of first + step * i + other_step * j for every i below
// `count` and j below `other_count`, in closed form: a few steps of Euclid's
// algorithm for each number of digits. Past 2^64 - 1 it stays there.
std::uint64_t progression_digits_2d(long long first, long long step, std::uint64_t count,
                                    long long other_step, std::uint64_t other_count);

// The characters of floor((first + step * i + other_step * j) / divisor)
// for every i below `count` and j below `other_count` (divisor 1 or more),
// in closed form as above. Past 2^64 - 1 it stays there.
std::uint64_t quotient_digits(long long first, long long step, std::uint64_t count,
                              long long other_step, std::uint64_t other_count, long long divisor);

// The characters of (first + step * i) mod divisor, from 0 to divisor - 1,
// for every i below `count` (divisor 1 or more), in closed form: floor sums
// for each number of digits. Past 2^64 - 1 it stays there.
std::uint64_t remainder_digits(long long first, long long step, std::uint64_t count,
                               long long divisor);
