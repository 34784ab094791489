#include "generators/answer_reader.h"

#include "base/visible_text.h"

namespace {

using Traits = std::char_traits<char>;

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// The first byte that is not whitespace, left unread; EOF at end of input.
int skip_space(std::streambuf& input)
{
    int c = input.sgetc();
    while (c != Traits::eof() && is_space(c))
        c = input.snextc();
    return c;
}

bool fail_read(std::istream& in, int c)
{
    in.setstate(c == Traits::eof() ? std::ios::failbit | std::ios::eofbit : std::ios::failbit);
    return false;
}

// When the byte after a full name continues a UTF-8 character whose first
// bytes end the name, those bytes go: the character did not fit whole.
// Bytes that are not UTF-8 are kept as they are.
void drop_cut_character(std::string& name, int next)
{
    if (next == Traits::eof() || !is_utf8_continuation(static_cast<unsigned char>(next)))
        return;
    std::size_t lead = name.size();
    while (lead > 0 && name.size() - lead < 3 &&
           is_utf8_continuation(static_cast<unsigned char>(name[lead - 1])))
        --lead;
    if (lead == 0)
        return;
    --lead;
    if (lead + utf8_sequence_length(static_cast<unsigned char>(name[lead])) > name.size())
        name.resize(lead);
}

}  // namespace

bool read_int_answer(std::istream& in, int& value, std::string* taken)
{
    constexpr long long INT_LIMIT = 2147483648LL;  // one past INT_MAX
    value = 0;
    std::streambuf& input = *in.rdbuf();
    int c = skip_space(input);
    auto take = [&] {
        if (taken)
            *taken += Traits::to_char_type(c);
        return input.snextc();
    };
    bool negative = c == '-';
    if (c == '-' || c == '+')
        c = take();
    if (!is_digit(c))
        return fail_read(in, c);
    long long magnitude = 0;
    for (; is_digit(c); c = take()) {
        if (magnitude <= INT_LIMIT)  // past the limit only the digits' end matters
            magnitude = magnitude * 10 + (c - '0');
    }
    if (magnitude > (negative ? INT_LIMIT : INT_LIMIT - 1))
        return fail_read(in, 0);
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

bool takes_default(std::istream& in, bool& at_line_start)
{
    std::streambuf& input = *in.rdbuf();
    for (int c = input.sgetc();; c = input.sgetc()) {
        while (c != Traits::eof() && c != '\n' && is_space(c))
            c = input.snextc();
        if (c == Traits::eof()) {
            // No answer, nor a default: a typed end of input (Ctrl+D) is
            // read once only, so the stream keeps it.
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return false;
        }
        if (c != '\n')
            return false;
        input.sbumpc();
        if (at_line_start)
            return true;  // an empty line
        at_line_start = true;
    }
}

bool read_name_answer(std::istream& in, std::string& name, std::size_t limit)
{
    name.clear();
    std::streambuf& input = *in.rdbuf();
    int c = skip_space(input);
    for (; c != Traits::eof() && !is_space(c); c = input.snextc()) {
        if (name.size() == limit)
            break;
        name += Traits::to_char_type(c);
    }
    bool whole = c == Traits::eof() || is_space(c);
    drop_cut_character(name, c);
    while (c != Traits::eof() && !is_space(c))  // the rest of the word goes
        c = input.snextc();
    return whole;
}

bool read_line_answer(std::istream& in, std::string& text, std::size_t limit)
{
    auto is_blank = [](int c) { return c == ' ' || c == '\t' || c == '\r'; };
    text.clear();
    std::streambuf& input = *in.rdbuf();
    int c = input.sgetc();
    while (c == ' ' || c == '\t')
        c = input.snextc();
    bool full = false;
    bool whole = true;
    for (; c != Traits::eof() && c != '\n'; c = input.snextc()) {
        if (!full && text.size() < limit) {
            text += Traits::to_char_type(c);
        } else if (!full) {
            drop_cut_character(text, c);
            full = true;
        }
        if (full && !is_blank(c))  // more than the blanks at its end
            whole = false;
    }
    if (c == '\n')
        input.sbumpc();
    while (!text.empty() && is_blank(text.back()))
        text.pop_back();
    return whole;
}
