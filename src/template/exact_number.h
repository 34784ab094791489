// A whole number of any size, so that a tag's operations are worked out
// exactly whatever the steps on the way pass through: only the value that
// is written has to fit what a script takes.
#pragma once

#include <cstdint>
#include <vector>

class ExactNumber {
public:
    ExactNumber() = default;
    explicit ExactNumber(long long value);

    ExactNumber operator+(const ExactNumber& other) const;
    ExactNumber operator-(const ExactNumber& other) const;
    ExactNumber operator*(const ExactNumber& other) const;
    ExactNumber operator-() const;

    // Below 0, 0 or above 0, as this is less than, equal to or more than
    // `other`.
    int compare(const ExactNumber& other) const;
    bool operator<(const ExactNumber& other) const { return compare(other) < 0; }
    bool is_zero() const { return magnitude_.empty(); }

    // The number modulo 2^64: the very number, whenever it fits 64 bits.
    std::uint64_t wrapped() const;

private:
    using Digits = std::vector<std::uint32_t>;  // base 2^32, the lowest first, no zeros on top
    static int compare_magnitudes(const Digits& one, const Digits& other);
    static Digits added(const Digits& one, const Digits& other);
    static Digits subtracted(const Digits& larger, const Digits& smaller);
    static ExactNumber signed_sum(bool one_negative, const Digits& one, bool other_negative,
                                  const Digits& other);

    bool negative_ = false;
    Digits magnitude_;
};
