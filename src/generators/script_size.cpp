/*
 * Works out a script's size from two trial runs of its template, one for no objects and one for a
 * single object, written to a stream buffer that only counts. What one object adds is multiplied
 * by the count, and the digits of its numbers, which lengthen as they grow, are summed apart.
 */
#include "script_size.h"

#include <streambuf>

namespace {

using Traits = std::char_traits<char>;

// Counts what a template writes, keeping nothing.
class SizeCounter : public std::streambuf {
public:
    ScriptSize size;

protected:
    // Both write paths end here: overflow() passes on single characters, so each byte is counted
    // once.
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        size.bytes += static_cast<std::uint64_t>(count);
        for (std::streamsize i = 0; i < count; ++i)
            size.lines += data[i] == '\n' ? 1 : 0;
        return count;
    }
    int_type overflow(int_type ch) override
    {
        if (!Traits::eq_int_type(ch, Traits::eof())) {
            char c = Traits::to_char_type(ch);
            xsputn(&c, 1);
        }
        return Traits::not_eof(ch);
    }
};

ScriptSize measure(const ScriptWriter& write, int count)
{
    SizeCounter counter;
    ScriptOut out(counter);
    write(out, count);
    return counter.size;
}

}  // namespace

std::uint64_t digits_from_to(std::uint64_t first, std::uint64_t last)
{
    std::uint64_t total = 0;
    // Each round takes the numbers of one length: 4 to 13 gives six of one digit and four of two,
    // 14 in all.
    for (std::uint64_t low = 1, length = 1; low <= last; low *= 10, ++length) {
        std::uint64_t high = low * 10 - 1;
        std::uint64_t from = first > low ? first : low;
        std::uint64_t to = last < high ? last : high;
        if (from <= to)
            total += (to - from + 1) * length;
    }
    return total;
}

ScriptSize script_size(const ScriptWriter& write, int count, const NumberUses& uses)
{
    ScriptSize none = measure(write, 0);
    if (count < 1)
        return none;
    // One object's rows, less its numbers, are the same for every object.
    ScriptSize one = measure(write, 1);
    auto objects = static_cast<std::uint64_t>(count);
    auto handle_uses = static_cast<std::uint64_t>(uses.handle_uses);
    auto offset_uses = static_cast<std::uint64_t>(uses.offset_uses);
    // In the one-object run each number is a single digit (4 or 1), so each use takes off one
    // byte.
    std::uint64_t fixed_per_object = one.bytes - none.bytes - handle_uses - offset_uses;
    ScriptSize size;
    size.bytes = none.bytes + objects * fixed_per_object +
                 handle_uses * digits_from_to(4, objects + 3) +
                 offset_uses * digits_from_to(1, objects);
    size.lines = none.lines + objects * (one.lines - none.lines);
    return size;
}
