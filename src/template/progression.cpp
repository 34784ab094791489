#include "progression.h"

#include <climits>

namespace {

__extension__ using Wide = __int128;

// The decimal digits of all the numbers from `first` to `last` (first >= 1).
std::uint64_t digits_from_to(std::uint64_t first, std::uint64_t last)
{
    std::uint64_t total = 0;
    for (std::uint64_t low = 1, length = 1; low <= last; low *= 10, ++length) {
        std::uint64_t high = low * 10 - 1;
        std::uint64_t from = first > low ? first : low;
        std::uint64_t to = last < high ? last : high;
        if (from <= to)
            total += (to - from + 1) * length;
        if (low > UINT64_MAX / 10)
            break;
    }
    return total;
}

// The characters of all the whole numbers from `low` to `high`: a step of 1
// needs no division.
std::uint64_t digits_between(long long low, long long high)
{
    std::uint64_t total = 0;
    if (low < 0) {  // -1 ... low: the digits of 1 ... -low and a sign each
        long long negative_high = high < -1 ? high : -1;
        auto count = static_cast<std::uint64_t>(negative_high - low + 1);
        total += count + digits_from_to(0 - static_cast<std::uint64_t>(negative_high),
                                        0 - static_cast<std::uint64_t>(low));
        low = 0;
    }
    if (low <= 0 && high >= 0) {
        total += 1;
        low = 1;
    }
    if (high >= low)
        total += digits_from_to(static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high));
    return total;
}

// The k from 0 to last with low <= first + step * k <= high (step > 0).
Wide terms_between(Wide first, Wide step, Wide last, Wide low, Wide high)
{
    auto ceiling = [](Wide over, Wide under) {
        return over >= 0 ? (over + under - 1) / under : -((-over) / under);
    };
    auto floor = [](Wide over, Wide under) {
        return over >= 0 ? over / under : -((-over + under - 1) / under);
    };
    Wide from = ceiling(low - first, step);
    Wide to = floor(high - first, step);
    if (from < 0)
        from = 0;
    if (to > last)
        to = last;
    return to >= from ? to - from + 1 : 0;
}

Wide length_of(Wide number)
{
    Wide length = number < 0 ? 2 : 1;
    for (Wide ten = 10, magnitude = number < 0 ? -number : number; ten <= magnitude; ten *= 10)
        ++length;
    return length;
}

}  // namespace

std::uint64_t progression_digits(long long first, long long step, std::uint64_t count)
{
    if (count == 0)
        return 0;
    Wide start = first;
    Wide stride = step;
    if (stride < 0) {  // the same numbers from the other end
        start += stride * static_cast<Wide>(count - 1);
        stride = -stride;
    }
    Wide end = start + stride * static_cast<Wide>(count - 1);
    Wide total = 0;
    if (stride == 0) {
        total = length_of(start) * static_cast<Wide>(count);
    } else if (stride == 1 && start >= LLONG_MIN && end <= LLONG_MAX) {
        return digits_between(static_cast<long long>(start), static_cast<long long>(end));
    } else {
        Wide last = static_cast<Wide>(count - 1);
        Wide magnitude = -start > end ? -start : end;
        // Each band of numbers with as many characters, up to the widest
        // there is: 0, then 1 ... 9 and -1 ... -9, 10 ... 99 and -10 ... -99.
        total += terms_between(start, stride, last, 0, 0);
        for (Wide length = 1, low = 1; low <= magnitude; ++length, low *= 10) {
            Wide high = low * 10 - 1;
            if (end >= low)
                total += length * terms_between(start, stride, last, low, high);
            if (start <= -low)
                total += (length + 1) * terms_between(start, stride, last, -high, -low);
        }
    }
    return total > static_cast<Wide>(UINT64_MAX) ? UINT64_MAX : static_cast<std::uint64_t>(total);
}
