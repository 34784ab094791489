#include "exact_number.h"

#include <algorithm>

namespace {

void trim(std::vector<std::uint32_t>& digits)
{
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
}

}  // namespace

ExactNumber::ExactNumber(long long value) : negative_(value < 0)
{
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    for (; magnitude != 0; magnitude >>= 32)
        magnitude_.push_back(static_cast<std::uint32_t>(magnitude));
}

int ExactNumber::compare_magnitudes(const Digits& one, const Digits& other)
{
    if (one.size() != other.size())
        return one.size() < other.size() ? -1 : 1;
    for (std::size_t at = one.size(); at-- > 0;)
        if (one[at] != other[at])
            return one[at] < other[at] ? -1 : 1;
    return 0;
}

ExactNumber::Digits ExactNumber::added(const Digits& one, const Digits& other)
{
    Digits sum(std::max(one.size(), other.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t at = 0; at + 1 < sum.size(); ++at) {
        carry += (at < one.size() ? one[at] : 0ULL) + (at < other.size() ? other[at] : 0ULL);
        sum[at] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    sum.back() = static_cast<std::uint32_t>(carry);
    trim(sum);
    return sum;
}

ExactNumber::Digits ExactNumber::subtracted(const Digits& larger, const Digits& smaller)
{
    Digits difference(larger.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t at = 0; at < larger.size(); ++at) {
        std::int64_t digit = static_cast<std::int64_t>(larger[at]) - borrow -
                             (at < smaller.size() ? static_cast<std::int64_t>(smaller[at]) : 0);
        borrow = digit < 0 ? 1 : 0;
        difference[at] = static_cast<std::uint32_t>(digit + (borrow << 32));
    }
    trim(difference);
    return difference;
}

ExactNumber ExactNumber::signed_sum(bool one_negative, const Digits& one, bool other_negative,
                                    const Digits& other)
{
    ExactNumber result;
    if (one_negative == other_negative) {
        result.magnitude_ = added(one, other);
        result.negative_ = one_negative;
    } else if (compare_magnitudes(one, other) >= 0) {
        result.magnitude_ = subtracted(one, other);
        result.negative_ = one_negative;
    } else {
        result.magnitude_ = subtracted(other, one);
        result.negative_ = other_negative;
    }
    result.negative_ = result.negative_ && !result.magnitude_.empty();
    return result;
}

ExactNumber ExactNumber::operator+(const ExactNumber& other) const
{
    return signed_sum(negative_, magnitude_, other.negative_, other.magnitude_);
}

ExactNumber ExactNumber::operator-(const ExactNumber& other) const
{
    return signed_sum(negative_, magnitude_, !other.negative_, other.magnitude_);
}

ExactNumber ExactNumber::operator-() const
{
    ExactNumber negated = *this;
    negated.negative_ = !negative_ && !magnitude_.empty();
    return negated;
}

ExactNumber ExactNumber::operator*(const ExactNumber& other) const
{
    ExactNumber product;
    if (magnitude_.empty() || other.magnitude_.empty())
        return product;
    product.magnitude_.assign(magnitude_.size() + other.magnitude_.size(), 0);
    for (std::size_t i = 0; i < magnitude_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.magnitude_.size(); ++j) {
            carry += static_cast<std::uint64_t>(magnitude_[i]) * other.magnitude_[j] +
                     product.magnitude_[i + j];
            product.magnitude_[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        product.magnitude_[i + other.magnitude_.size()] = static_cast<std::uint32_t>(carry);
    }
    trim(product.magnitude_);
    product.negative_ = negative_ != other.negative_;
    return product;
}

int ExactNumber::compare(const ExactNumber& other) const
{
    if (negative_ != other.negative_)
        return negative_ ? -1 : 1;
    int magnitudes = compare_magnitudes(magnitude_, other.magnitude_);
    return negative_ ? -magnitudes : magnitudes;
}

std::uint64_t ExactNumber::wrapped() const
{
    std::uint64_t low = magnitude_.empty() ? 0 : magnitude_[0];
    if (magnitude_.size() > 1)
        low |= static_cast<std::uint64_t>(magnitude_[1]) << 32;
    return negative_ ? 0 - low : low;
}
