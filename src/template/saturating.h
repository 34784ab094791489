// Byte counts that stop at 2^64 - 1 rather than wrap.
#pragma once

#include <cstdint>

// Sizes beyond 2^64 - 1 bytes stop there: no disk takes them anyway.
inline std::uint64_t times(std::uint64_t one, std::uint64_t other)
{
    if (one != 0 && other > UINT64_MAX / one)
        return UINT64_MAX;
    return one * other;
}

inline std::uint64_t plus(std::uint64_t one, std::uint64_t other)
{
    return other > UINT64_MAX - one ? UINT64_MAX : one + other;
}
