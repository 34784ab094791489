#include "progression.h"

namespace {

__extension__ using Wide = __int128;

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
    Wide total = 0;
    if (stride == 0) {
        Wide magnitude = start < 0 ? -start : start;
        Wide length = start < 0 ? 2 : 1;
        for (Wide ten = 10; ten <= magnitude; ten *= 10)
            ++length;
        total = length * static_cast<Wide>(count);
    } else {
        Wide last = static_cast<Wide>(count - 1);
        // Each band of numbers with as many characters: 0, then 1 ... 9 and
        // -1 ... -9, 10 ... 99 and -10 ... -99, and so on.
        total += terms_between(start, stride, last, 0, 0);
        Wide low = 1;
        for (Wide length = 1; length <= 20; ++length, low *= 10) {
            Wide high = low * 10 - 1;
            total += length * terms_between(start, stride, last, low, high);
            total += (length + 1) * terms_between(start, stride, last, -high, -low);
        }
    }
    return total > static_cast<Wide>(UINT64_MAX) ? UINT64_MAX : static_cast<std::uint64_t>(total);
}
