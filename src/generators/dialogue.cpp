#include "generators/dialogue.h"

#include <cstring>

#include "console/console.h"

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

bool is_utf8_continuation(int c)
{
    return (c & 0xC0) == 0x80;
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

// The length of the UTF-8 character that `lead` begins; 1 for any other byte.
std::size_t utf8_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    return lead >= 0xC0 ? 2 : 1;
}

// When the byte after a full name continues a UTF-8 character whose first
// bytes end the name, those bytes go: the character did not fit whole.
// Bytes that are not UTF-8 are kept as they are.
void drop_cut_character(std::string& name, int next)
{
    if (next == Traits::eof() || !is_utf8_continuation(next))
        return;
    std::size_t lead = name.size();
    while (lead > 0 && name.size() - lead < 3 && is_utf8_continuation(name[lead - 1]))
        --lead;
    if (lead == 0)
        return;
    --lead;
    if (lead + utf8_length(static_cast<unsigned char>(name[lead])) > name.size())
        name.resize(lead);
}

void fatal_error(std::istream& in, std::ostream& out, const char* message)
{
    out << message << '\n';
    in.clear();
    pause_console();
}

// Counts what a template writes, keeping nothing.
class SizeCounter : public std::streambuf {
public:
    ScriptSize size;

protected:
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
    }
    return total;
}

// Shows the script line by line in cyan. Nothing else changes the colour
// meanwhile, so it is set once; the line ends are the console's own.
void echo_block(std::ostream& out, const char* data, std::size_t size, char& last)
{
    set_colour(Hstd, ATTR_CYAN);
    const char* end = data + size;
    while (data < end) {
        const char* cr =
            static_cast<const char*>(std::memchr(data, '\r', static_cast<std::size_t>(end - data)));
        const char* stop = cr ? cr : end;
        out.write(data, stop - data);
        if (stop > data)
            last = stop[-1];
        data = cr ? cr + 1 : end;
    }
}

}  // namespace

bool read_int_answer(std::istream& in, int& value)
{
    constexpr long long INT_LIMIT = 2147483648LL;  // one past INT_MAX
    value = 0;
    std::streambuf& input = *in.rdbuf();
    int c = skip_space(input);
    bool negative = c == '-';
    if (c == '-' || c == '+')
        c = input.snextc();
    if (!is_digit(c))
        return fail_read(in, c);
    long long magnitude = 0;
    for (; is_digit(c); c = input.snextc()) {
        if (magnitude <= INT_LIMIT)  // past the limit only the digits' end matters
            magnitude = magnitude * 10 + (c - '0');
    }
    if (magnitude > (negative ? INT_LIMIT : INT_LIMIT - 1))
        return fail_read(in, 0);
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

void read_name_answer(std::istream& in, std::string& name)
{
    name.clear();
    std::streambuf& input = *in.rdbuf();
    int c = skip_space(input);
    for (; c != Traits::eof() && !is_space(c); c = input.snextc()) {
        if (name.size() == NAME_LIMIT)
            break;
        name += Traits::to_char_type(c);
    }
    drop_cut_character(name, c);
    while (c != Traits::eof() && !is_space(c))  // the rest of the word goes
        c = input.snextc();
}

void startup_discard(std::istream& in)
{
    in.get();
    in.clear();
}

void write_header(std::ostream& out, const char* title)
{
    out << "-------------------------------" << '\n'
        << title << '\n'
        << "-------------------------------\n"
        << '\n';
}

bool ask_number(std::istream& in, std::ostream& out, const char* prompt, int& answer,
                const char* failure)
{
    out << prompt << '\n';
    read_int_answer(in, answer);
    if (answer == 0) {
        fatal_error(in, out, failure);
        return false;
    }
    out << "ok\n" << '\n';
    return true;
}

void ask_name(std::istream& in, std::ostream& out, const char* prompt, std::string& name)
{
    out << prompt << '\n';
    read_name_answer(in, name);
    out << "ok\n" << '\n';
}

bool ask_spawn_questions(std::istream& in, std::ostream& out, const SpawnQuestions& questions,
                         SpawnAnswers& answers)
{
    if (!ask_number(in, out, questions.create_key, answers.create_key, questions.key_failure) ||
        !ask_number(in, out, questions.delete_key, answers.delete_key, questions.key_failure))
        return false;
    ask_name(in, out, questions.name, answers.name);
    return ask_number(in, out, questions.count, answers.count, "fatal error");
}

ScriptSize script_size(const ScriptWriter& write, const ScriptShape& shape)
{
    ScriptSize none = measure(write, 0);
    if (shape.count < 1)
        return none;
    // One object's rows, less its numbers, are the same for every object.
    ScriptSize one = measure(write, 1);
    auto count = static_cast<std::uint64_t>(shape.count);
    auto handle_uses = static_cast<std::uint64_t>(shape.handle_uses);
    auto offset_uses = static_cast<std::uint64_t>(shape.offset_uses);
    std::uint64_t fixed_per_object = one.bytes - none.bytes - handle_uses - offset_uses;
    ScriptSize size;
    size.bytes = none.bytes + count * fixed_per_object +
                 handle_uses * digits_from_to(4, count + 3) +
                 offset_uses * digits_from_to(1, count);
    size.lines = none.lines + count * (one.lines - none.lines);
    return size;
}

void deliver_script(std::ostream& out, const ScriptWriter& write, const ScriptShape& shape)
{
    out << "now generate your script...\n\n" << '\n';
    char last = '\n';
    std::string failure = write_script_file(
        SCRIPT_FILE, [&](ScriptOut& rows) { write(rows, shape.count); }, script_size(write, shape),
        [&](const char* data, std::size_t size) { echo_block(out, data, size, last); });
    if (!failure.empty())
        out << "cannot write " << SCRIPT_FILE << ": " << failure << '\n';
    else if (last != '\n')  // a last line without its line end
        out << '\n';
    pause_console();
}
