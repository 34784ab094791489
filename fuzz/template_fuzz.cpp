// Compiles arbitrary template text against a fixed set of answers; one that
// compiles is rendered with answers taken from the first bytes, and the size
// worked out ahead must be what it wrote, to the byte and the line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "template/template.h"

namespace {

TemplateNames::Answer answer(const char* name, AnswerUse use, AnswerValue value,
                             std::vector<std::string> choices = {})
{
    TemplateNames::Answer one{name, use};
    one.value = value;
    one.choices = std::move(choices);
    return one;
}

const TemplateNames& names()
{
    static const TemplateNames all = {
        {answer("K", USE_VALUE, VALUE_WHOLE), answer("M", USE_VALUE, VALUE_TEXT),
         answer("N", USE_COUNT, VALUE_WHOLE), answer("L", USE_COUNT, VALUE_WHOLE),
         answer("Y", USE_YES_NO, VALUE_OTHER), answer("C", USE_CHOICE, VALUE_TEXT, {"a", "b"}),
         answer("W", USE_PICKS, VALUE_TEXT, {"a", "b", "c"})},
        {{"h", 10}, {"z", -3}}};
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // The answers: a key from -128 to 127, counts up to 15, a yes-no, a choice, picks.
    long long key = static_cast<std::int8_t>(data[0]);
    long long count = data[1] & 15;
    long long other = data[1] >> 4;
    long long yes = data[2] & 1;
    long long chosen = 1 + ((data[2] >> 1) & 1);
    std::vector<Pick> picked;
    const std::vector<Pick> choices = {{"1", "a"}, {"22", "b"}, {"333", "c"}};
    for (std::size_t bit = 0; bit < 3; ++bit)
        if ((data[3] >> bit & 1) != 0)
            picked.push_back(choices[bit]);
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    ScriptTemplate compiled;
    if (!ScriptTemplate::compile_all(text, names(), compiled).empty())
        return 0;
    std::vector<std::string> values = {std::to_string(key),
                                       "Mm",
                                       std::to_string(count),
                                       std::to_string(other),
                                       yes != 0 ? "true" : "false",
                                       chosen == 1 ? "1" : "22",
                                       ""};
    std::vector<long long> numbers = {
        key, 0, count, other, yes, chosen, static_cast<long long>(picked.size())};
    Picks picks(values.size());
    picks[6] = picked;
    if (compiled.past_limit(numbers, picks))
        return 0;
    ContentSize expected = compiled.size(values, numbers, picks);
    if (expected.bytes > (1u << 22))
        return 0;  // nested repetitions: right, but too slow to write here
    std::stringbuf script;
    ScriptOut out(script);
    compiled.render(out, values, numbers, picks);
    std::string written = script.str();
    auto lines = static_cast<std::uint64_t>(std::count(written.begin(), written.end(), '\n'));
    if (written.size() != expected.bytes || lines != expected.lines)
        std::abort();
    return 0;
}
