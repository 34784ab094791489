// Reads answers from arbitrary bytes, as the questions do one after another.
// An accepted number must be the decimal value of the text it took, and a name
// at most 15 characters of one word.

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "generators/answer_reader.h"

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t position(std::istringstream& in, std::size_t size)
{
    in.clear();
    std::streamoff at = in.tellg();
    return at < 0 ? size : static_cast<std::size_t>(at);
}

void check_number(const std::string& text, std::size_t from, std::size_t to, bool accepted,
                  int value)
{
    if (!accepted) {
        if (value != 0)
            std::abort();
        return;
    }
    std::string taken = text.substr(from, to - from);
    errno = 0;
    char* end = nullptr;
    long long expected = std::strtoll(taken.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || expected != value)
        std::abort();
}

void check_name(const std::string& text, std::size_t from, std::size_t to, const std::string& name)
{
    std::string taken = text.substr(from, to - from);
    std::size_t start = 0;
    while (start < taken.size() && is_space(taken[start]))
        ++start;
    std::string word = taken.substr(start);
    for (char c : word)
        if (is_space(c))
            std::abort();
    // The first NAME_LIMIT bytes of the word, less the first bytes of a UTF-8
    // character that runs past them: a lead byte whose character is longer
    // than what is left, and continuation bytes from it up to the first byte
    // past the limit.
    std::string kept = word.substr(0, NAME_LIMIT);
    if (name.size() > kept.size() || kept.compare(0, name.size(), name) != 0)
        std::abort();
    if (name.size() == kept.size())
        return;
    auto lead = static_cast<unsigned char>(kept[name.size()]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF7   ? 4
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xC0                 ? 2
                                                        : 1;
    if (word.size() <= NAME_LIMIT || name.size() + length <= NAME_LIMIT)
        std::abort();
    for (std::size_t i = name.size() + 1; i <= NAME_LIMIT; ++i)
        if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    unsigned pattern = data[0];  // which questions come in which order
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(text);
    for (unsigned question = 0; question < 64; ++question) {
        std::size_t from = position(in, text.size());
        if (from >= text.size())
            break;
        if ((pattern >> (question % 8)) & 1U) {
            std::string name;
            read_name_answer(in, name);
            check_name(text, from, position(in, text.size()), name);
        } else {
            int value = 7;
            bool accepted = read_int_answer(in, value);
            check_number(text, from, position(in, text.size()), accepted, value);
            if (!accepted)
                in.ignore(1);  // the menu would drop what was left; move on
        }
    }
    return 0;
}
