/*
 * Brings decimal numbers typed as text into one normal form and compares them as text, so no digit
 * is lost to floating point. shortest_decimal checks the input and writes it with an optional
 * minus, a whole part, a point and a fraction. decimal_places and compare_decimals split that form
 * again through parts_of, so they must be given its results and not raw input.
 */
#include "generators/decimal.h"

#include <algorithm>

#include "generators/generator.h"

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

struct Parts {
    bool negative = false;
    std::string whole;     // no leading zeros, "0" for none
    std::string fraction;  // no trailing zeros, "0" for none
};

Parts parts_of(const std::string& shortest)
{
    Parts parts;
    parts.negative = !shortest.empty() && shortest[0] == '-';
    std::size_t at = parts.negative ? 1 : 0;
    std::size_t point = shortest.find('.');
    // "-12.5" splits into "12" and "5". The text must hold a point, which shortest_decimal always
    // writes.
    parts.whole = shortest.substr(at, point - at);
    parts.fraction = shortest.substr(point + 1);
    return parts;
}

// Compares two magnitudes given by their parts.
int compare_magnitudes(const Parts& one, const Parts& other)
{
    // Without leading zeros the longer whole part is the larger: "12" beats "9", although it sorts
    // before it as text.
    if (one.whole.size() != other.whole.size())
        return one.whole.size() < other.whole.size() ? -1 : 1;
    if (int whole = one.whole.compare(other.whole); whole != 0)
        return whole < 0 ? -1 : 1;
    // Fractions are padded to equal length so that text order is number order: .5 against .25
    // compares "50" with "25".
    std::size_t places = std::max(one.fraction.size(), other.fraction.size());
    std::string a = one.fraction + std::string(places - one.fraction.size(), '0');
    std::string b = other.fraction + std::string(places - other.fraction.size(), '0');
    int fraction = a.compare(b);
    return fraction < 0 ? -1 : fraction > 0 ? 1 : 0;
}

}  // namespace

std::optional<std::string> shortest_decimal(const std::string& text)
{
    std::size_t at = 0;
    bool negative = false;
    // Reads the sign and steps past it at once; a plus is accepted and dropped.
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    std::size_t whole_start = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    std::string whole = text.substr(whole_start, at - whole_start);
    std::string fraction;
    if (at < text.size() && text[at] == '.') {
        std::size_t fraction_start = ++at;
        while (at < text.size() && is_digit(text[at]))
            ++at;
        fraction = text.substr(fraction_start, at - fraction_start);
        if (fraction.empty())
            return std::nullopt;  // "5.": digits after a point
    }
    // Refuses ".5", anything left after the number, and parts that are too long. The digits are
    // counted before zeros are stripped, so leading zeros count too.
    if (whole.empty() || at != text.size() || whole.size() > DECIMAL_DIGITS ||
        fraction.size() > DECIMAL_DIGITS)
        return std::nullopt;
    // At least one digit stays: "007" becomes "7" and "000" becomes "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    std::size_t last = fraction.find_last_not_of('0');
    // "2.50" gives "5"; a fraction that is missing or all zeros gives "0".
    fraction = last == std::string::npos ? "0" : fraction.substr(0, last + 1);
    // Zero loses its minus, so "-0.0" and "0" both become "0.0" and compare as equal.
    bool zero = whole == "0" && fraction == "0";
    return std::string(negative && !zero ? "-" : "") + whole + "." + fraction;
}

int decimal_places(const std::string& shortest)
{
    std::string fraction = parts_of(shortest).fraction;
    // A fraction of "0" stands for none: "2.0" has 0 places, "2.25" has 2.
    return fraction == "0" ? 0 : static_cast<int>(fraction.size());
}

int compare_decimals(const std::string& one, const std::string& other)
{
    Parts a = parts_of(one);
    Parts b = parts_of(other);
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = compare_magnitudes(a, b);
    // Between two negatives the larger magnitude is the smaller number, so the result is turned
    // round: -3.0 is below -2.0.
    return a.negative ? -magnitude : magnitude;
}
