#include "progression.h"

#include <algorithm>
#include <climits>

namespace {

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

// The sum of floor((a * i + b) / m) for i from 0 to n - 1 (a, b >= 0,
// m > 0), in a few steps however large n is: the steps of Euclid's
// algorithm on a and m.
Wide floor_sum(Wide n, Wide m, Wide a, Wide b)
{
    Wide total = 0;
    for (;;) {
        if (a >= m) {
            total += n * (n - 1) / 2 * (a / m);
            a %= m;
        }
        if (b >= m) {
            total += n * (b / m);
            b %= m;
        }
        Wide top = a * n + b;
        if (top < m)
            return total;
        n = top / m;
        b = top % m;
        Wide swapped = m;
        m = a;
        a = swapped;
    }
}

Wide ceiling_of(Wide over, Wide under)  // under > 0
{
    return over >= 0 ? (over + under - 1) / under : -((-over) / under);
}

// How many (i, j), i from 0 to n - 1 and j from 0 to m - 1, have
// a * i + b * j >= r (a and b not 0).
Wide pairs_at_least(Wide a, Wide n, Wide b, Wide m, Wide r)
{
    if (n <= 0 || m <= 0)
        return 0;
    if (a < 0) {  // the same pairs counted from the other end
        r -= a * (n - 1);
        a = -a;
    }
    if (b < 0) {
        r -= b * (m - 1);
        b = -b;
    }
    // Each i from `whole` on takes every j; none below `some` takes any;
    // those between take m - ceil((r - a * i) / b) each.
    Wide whole = std::clamp<Wide>(ceiling_of(r, a), 0, n);
    Wide some = std::clamp<Wide>(ceiling_of(r - b * (m - 1), a), 0, whole);
    Wide total = (n - whole) * m;
    Wide between = whole - some;
    if (between > 0) {
        // Over i = whole - 1 - t, t from 0: ceil((r - a * i) / b) is
        // floor((a * t + r - a * (whole - 1) + b - 1) / b), its top above 0.
        Wide ceilings = floor_sum(between, b, a, r - a * (whole - 1) + b - 1);
        total += between * m - ceilings;
    }
    return total;
}

}  // namespace

std::uint64_t progression_digits_2d(long long first, long long step, std::uint64_t count,
                                    long long other_step, std::uint64_t other_count)
{
    if (step == 0 || other_step == 0) {  // one of them does not change the value
        std::uint64_t times = step == 0 ? count : other_count;
        std::uint64_t along = progression_digits(first, step == 0 ? other_step : step,
                                                 step == 0 ? other_count : count);
        Wide total = static_cast<Wide>(times) * along;
        return total > static_cast<Wide>(UINT64_MAX) ? UINT64_MAX
                                                     : static_cast<std::uint64_t>(total);
    }
    Wide a = step;
    Wide b = other_step;
    auto n = static_cast<Wide>(count);
    auto m = static_cast<Wide>(other_count);
    Wide c = first;
    if (n == 0 || m == 0)
        return 0;
    // The largest magnitude the values reach bounds the bands to count.
    Wide high = c + std::max<Wide>(a * (n - 1), 0) + std::max<Wide>(b * (m - 1), 0);
    Wide low = c + std::min<Wide>(a * (n - 1), 0) + std::min<Wide>(b * (m - 1), 0);
    Wide magnitude = std::max(high, -low);
    // A value's characters: one, a sign below 0, and one more for each
    // power of ten its magnitude reaches.
    Wide total = n * m + pairs_at_least(-a, n, -b, m, c + 1);  // -v >= 1: below 0
    for (Wide ten = 10; ten <= magnitude; ten *= 10) {
        total += pairs_at_least(a, n, b, m, ten - c);    // v >= 10^k
        total += pairs_at_least(-a, n, -b, m, ten + c);  // -v >= 10^k
    }
    return total > static_cast<Wide>(UINT64_MAX) ? UINT64_MAX : static_cast<std::uint64_t>(total);
}

std::uint64_t quotient_digits(long long first, long long step, std::uint64_t count,
                              long long other_step, std::uint64_t other_count, long long divisor)
{
    if (count == 0 || other_count == 0)
        return 0;
    // A repetition the value does not change along writes the same values again.
    Wide again = 1;
    Wide a = step;
    Wide b = other_step;
    auto n = static_cast<Wide>(count);
    auto m = static_cast<Wide>(other_count);
    if (a == 0) {
        again *= n;
        n = 1;
        a = 1;
    }
    if (b == 0) {
        again *= m;
        m = 1;
        b = 1;
    }
    Wide c = first;
    Wide d = divisor;
    Wide high = c + std::max<Wide>(a * (n - 1), 0) + std::max<Wide>(b * (m - 1), 0);
    Wide low = c + std::min<Wide>(a * (n - 1), 0) + std::min<Wide>(b * (m - 1), 0);
    Wide magnitude = std::max(high, -low) / d + 1;
    // A quotient's characters: one, a sign below 0 (where the value is),
    // and one more for each power of ten its magnitude reaches: q >= 10^k
    // where v >= d 10^k, q <= -10^k where -v >= d (10^k - 1) + 1.
    Wide total = n * m + pairs_at_least(-a, n, -b, m, c + 1);
    for (Wide ten = 10; ten <= magnitude; ten *= 10) {
        total += pairs_at_least(a, n, b, m, d * ten - c);
        total += pairs_at_least(-a, n, -b, m, d * (ten - 1) + 1 + c);
    }
    total *= again;
    return total > static_cast<Wide>(UINT64_MAX) ? UINT64_MAX : static_cast<std::uint64_t>(total);
}

namespace {

// The floor of over / under (under > 0).
Wide floor_of(Wide over, Wide under)
{
    return over >= 0 ? over / under : -((-over + under - 1) / under);
}

// The sum of floor((first + step * i) / divisor) for i below n.
Wide quotients_sum(Wide first, Wide step, Wide n, Wide divisor)
{
    if (step < 0) {  // the same values from the other end
        first += step * (n - 1);
        step = -step;
    }
    Wide whole = floor_of(first, divisor);  // so that what is left starts from 0
    return n * whole + floor_sum(n, divisor, step, first - whole * divisor);
}

}  // namespace

std::uint64_t remainder_digits(long long first, long long step, std::uint64_t count,
                               long long divisor)
{
    auto n = static_cast<Wide>(count);
    Wide d = divisor;
    Wide c = first;
    // v mod d < t is floor(v / d) - floor((v - t) / d), 1 or 0, for t up to d:
    // each remainder's characters are one and one for each 10^k it reaches.
    Wide total = n;
    for (Wide ten = 10; ten < d; ten *= 10) {
        Wide below = quotients_sum(c, step, n, d) - quotients_sum(c - ten, step, n, d);
        total += n - below;
    }
    return total > static_cast<Wide>(UINT64_MAX) ? UINT64_MAX : static_cast<std::uint64_t>(total);
}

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
