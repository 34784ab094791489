// Operations inside tags, a repetition's index, first and last, and a
// choice's names as sections: what they write, what they refuse, and a size
// worked out ahead that is what rendering writes.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "template/template.h"
#include "template_fixture.h"

namespace {

TemplateNames::Answer answer(std::string name, AnswerUse use, AnswerValue value,
                             std::vector<std::string> choices = {})
{
    TemplateNames::Answer one{std::move(name), use};
    one.value = value;
    one.choices = std::move(choices);
    return one;
}

// K a key, M a name, N and L counts, Y a yes-no, C a choice, W several
// picks, D a decimal; counters h (from 10) and z (from -3); a script's
// 32-bit numbers.
TemplateNames names()
{
    return {{answer("K", USE_VALUE, VALUE_WHOLE), answer("M", USE_VALUE, VALUE_TEXT),
             answer("N", USE_COUNT, VALUE_WHOLE), answer("L", USE_COUNT, VALUE_WHOLE),
             answer("Y", USE_YES_NO, VALUE_OTHER),
             answer("C", USE_CHOICE, VALUE_TEXT, {"pistol", "uzi"}),
             answer("W", USE_PICKS, VALUE_TEXT, {"pistol", "uzi", "sniper"}),
             answer("D", USE_VALUE, VALUE_OTHER), answer("CREATE-KEY", USE_VALUE, VALUE_WHOLE)},
            {{"h", 10}, {"z", -3}},
            {INT_MIN, INT_MAX}};
}

// The answers: K, N, L, the choice's position from 1 and W's picks.
struct Given {
    long long key = 66;
    long long count = 3;
    long long other = 2;
    long long chosen = 2;
    // uzi is not among them, so by default {{^W.uzi}} is written and {{#W.uzi}} is not.
    std::vector<Pick> picks = {{"22", "pistol"}, {"34", "sniper"}};
};

const Pick& choice_of(long long position)
{
    // position is 1 or 2: it counts from 1 while the vector counts from 0. The vector is static so
    // that the reference returned outlives the call. The values begin with a capital, which lets
    // {{ C | lower }} show a change, u28.
    static const std::vector<Pick> choices = {{"P22", "pistol"}, {"U28", "uzi"}};
    return choices[static_cast<std::size_t>(position - 1)];
}

// Renders, and holds the size worked out ahead to what was written.
std::string rendered(const ScriptTemplate& compiled, const Given& given)
{
    std::vector<std::string> values = {std::to_string(given.key),
                                       "Army Man",
                                       std::to_string(given.count),
                                       std::to_string(given.other),
                                       "true",
                                       choice_of(given.chosen).value,
                                       "",
                                       "1.5",
                                       "-4"};
    // Has to match values place for place. Texts and the decimal are 0 here, the yes-no is 1, the
    // choice is its position from 1, and W is its number of picks.
    std::vector<long long> numbers = {given.key,
                                      0,
                                      given.count,
                                      given.other,
                                      1,
                                      given.chosen,
                                      static_cast<long long>(given.picks.size()),
                                      0,
                                      -4};
    Picks picks(values.size());
    picks[6] = given.picks;
    return rendered_and_sized(compiled, values, numbers, picks);
}

ScriptTemplate compiled(const std::string& text)
{
    ScriptTemplate template_;
    std::vector<TemplateError> errors = ScriptTemplate::compile_all(text, names(), template_);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
    // returns a template cannot do. errors[0] is read only when there is one.
    EXPECT_TRUE(errors.empty()) << text << ": " << (errors.empty() ? "" : errors[0].message);
    return template_;
}

TEST(TemplateOperations, WriteWhatTheySay)
{
    // (template, what it writes with the answers of Given)
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{{ M | upper }} {{M|lower}} {{ M | lower | upper }}", "ARMY MAN army man ARMY MAN"},
        {"{{ K + 1 }} {{ K - 100 }} {{ K * -2 }} {{ -K }} {{ (K + 4) * 2 - 1 }}",
         "67 -34 -132 -66 139"},
        {"{{ 2 + 3 * 4 }} {{ (2 + 3) * 4 }} {{ 10 - 2 - 3 }} {{ - - 5 }} {{ +7 }}", "14 20 5 5 7"},
        {"{{ CREATE-KEY * 2 }} {{ N + L }}", "-8 5"},
        {"{{#N}}{{N.index}}{{^N.last}},{{/N.last}}{{/N}}", "1,2,3"},
        {"{{#N}}{{#N.first}}[{{/N.first}}{{ h * 2 + 4 }}{{#N.last}}]{{/N.last}}{{/N}}", "[242628]"},
        {"{{#N}}{{^N.first}}+{{/N.first}}{{ N.index * 10 - h }}{{/N}}", "0+9+18"},
        // The outer repetition's index inside an inner one; a counter is the
        // innermost's.
        {"{{#N}}{{#L}}{{N.index}}.{{L.index}}:{{h}}:{{ N.index * 100 + L.index + K }} {{/L}}{{/N}}",
         "1.1:10:167 1.2:11:168 2.1:10:267 2.2:11:268 3.1:10:367 3.2:11:368 "},
        {"{{#W}}{{W.index}}={{value}}/{{ name | upper }}{{#W.first}}!{{/W.first}};{{/W}}",
         "1=22/PISTOL!;2=34/SNIPER;"},
        {"{{#N}}{{#W}}{{ N.index + W.index * 10 }} {{/W}}|{{/N}}", "11 21 |12 22 |13 23 |"},
        {"{{#C.uzi}}U{{/C.uzi}}{{^C.uzi}}not U{{/C.uzi}} {{#C.pistol}}P{{/C.pistol}}"
         "{{^C.pistol}}no P{{/C.pistol}} {{ C | lower }}",
         "U no P u28"},
        {"{{#W.pistol}}pistol{{/W.pistol}} {{^W.uzi}}no uzi{{/W.uzi}} "
         "{{#W.sniper}}sniper{{/W.sniper}}",
         "pistol no uzi sniper"},
        {"{{#N}}{{#N.first}}{{#N.last}}only{{/N.last}}{{/N.first}}{{/N}}", ""},
        {"{{#N}}{{ z }}{{ z * -1 }} {{/N}}", "-33 -22 -11 "},
        // A minus at a name's end subtracts.
        {"{{ K- 1 }} {{ K -1 }}", "65 65"},
        // A section over picks that reads a repetition around it is written
        // anew each time, never copied from the first.
        {"{{#N}}{{#W}}{{#N.first}}F{{/N.first}}{{value}} {{/W}}|{{/N}}", "F22 F34 |22 34 |22 34 |"},
        {"{{#N}}{{#W}}{{#N.last}}L{{/N.last}}{{value}} {{/W}}|{{/N}}", "22 34 |22 34 |L22 L34 |"},
        {"{{#N}}{{#W}}{{#L}}{{#L}}{{ N.index }}{{/L}}{{/L}}{{value}} {{/W}}|{{/N}}",
         "111122 111134 |222222 222234 |333322 333334 |"},
        {"{{#N}}{{#W}}{{#L}}{{#L}}{{N.index}}{{/L}}{{/L}}{{value}} {{/W}}|{{/N}}",
         "111122 111134 |222222 222234 |333322 333334 |"},
    };
    for (const auto& [text, written] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rendered(compiled(text), Given{}), written);
    }
    Given one;
    one.count = 1;
    EXPECT_EQ(
        rendered(compiled("{{#N}}{{#N.first}}{{#N.last}}only{{/N.last}}{{/N.first}}{{/N}}"), one),
        "only");
}

TEST(TemplateOperations, RefusedWithWhereAndWhy)
{
    // (template, offset of the fault, message)
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
        {"{{ K | upper }}", 7, "'upper' changes a text's case, and 'K' is a whole number"},
        {"{{ M + 1 }}", 3, "'M' is a text: '+' takes whole numbers"},
        {"{{ M | upper + 1 }}", 3, "'M | upper' is a text: '+' takes whole numbers"},
        {"{{#N}}{{ (1 + N.index) * N.index }}{{/N}}", 23,
         "'(1 + N.index) * N.index' multiplies two values that change within a repetition: its "
         "script's size could not be known ahead"},
        {"{{ M | title }}", 7, "'title' is no operation (upper and lower are)"},
        {"{{ M | }}", 6, "'|' is not followed by an operation's name"},
        {"{{ K / 2 }}", 5,
         "there is no '/' in a tag: // divides whole numbers (the floor of the quotient), % "
         "gives the remainder"},
        // A division stands last, over all before it, by a divisor never below 1.
        {"{{ K % 0 }}", 7,
         "'%' divides by a whole number of 1 or more: a literal, or an answer whose min is 1 or "
         "more"},
        {"{{ 7 // K }}", 8,
         "'//' divides by a whole number of 1 or more: a literal, or an answer whose min is 1 or "
         "more"},
        {"{{#N}}{{ 7 // N.index }}{{/N}}", 14,
         "'//' divides by a whole number of 1 or more: a literal, or an answer whose min is 1 or "
         "more"},
        {"{{ K + K // 2 }}", 9,
         "'//' stands last in a tag, over all that stands before it: (A + 1) // 3"},
        {"{{ K // 2 + 1 }}", 5,
         "'//' stands last in a tag, over all that stands before it: (A + 1) // 3"},
        {"{{ (K % 2) }}", 6,
         "'%' stands last in a tag, over all that stands before it: (A + 1) % 3"},
        {"{{ M // 2 }}", 3, "'M' is a text: '//' takes whole numbers"},
        {"{{ K + }}", 6, "the tag ends where a value should stand"},
        {"{{ (K + 1 }}", 3, "'(' is not closed"},
        {"{{ K 1 }}", 5,
         "'1' is not expected here (a tag takes +, -, *, //, %, ( ), | upper and | lower)"},
        {"{{ D + 1 }}", 3,
         "the answer 'D' takes no operation: + - * take whole numbers, | upper and | lower texts"},
        {"{{ Y | upper }}", 3,
         "the answer 'Y' takes no operation: + - * take whole numbers, | upper and | lower texts"},
        {"{{#N}}{{ h * h }}{{/N}}", 11,
         "'h * h' multiplies two values that change within a repetition: its script's size could "
         "not be known ahead"},
        {"{{#N}}{{#L}}{{ (N.index + 1) * L.index }}{{/L}}{{/N}}", 29,
         "'(N.index + 1) * L.index' multiplies two values that change within a repetition: its "
         "script's size could not be known ahead"},
        {"{{ N.index }}", 3, "'N.index' stands outside the section {{#N}}"},
        {"{{^N}}{{ N.index }}{{/N}}", 9, "'N.index' stands outside the section {{#N}}"},
        {"{{ K.index }}", 3, "'K' is not a count or several picks: it has no index"},
        {"{{#N}}{{ N.first }}{{/N}}", 9,
         "'N.first' is true or false: stand a section over it, {{#N.first}}"},
        {"{{ C.uzi }}", 3, "a choice's name stands as a section: {{#C.uzi}}...{{/C.uzi}}"},
        {"{{ C.rifle }}", 3,
         "'C.rifle' names nothing: 'rifle' is no choice of 'C', nor index, nor name"},
        {"{{ Q.index }}", 3, "'Q' in 'Q.index' names no answer"},
        {"{{ 2147483648 }}", 3, "a whole number in a tag is at most 2147483647"},
        {"{{ h + 1 }}", 3, "the counter 'h' is used outside a repeated section"},
        {"{{ CREATE-KEY-1 }}", 0,
         "the tag 'CREATE-KEY-1' names no answer or counter (a '-' that subtracts stands between "
         "blanks: A - 1)"},
        {"{{#N.first}}{{/N.first}}", 0, "the section 'N.first' stands outside the section {{#N}}"},
        {"{{#K.first}}{{/K.first}}", 0,
         "the section 'K.first' stands over 'K', which is not a count or several picks"},
        {"{{#N}}{{#N.index}}{{/N.index}}{{/N}}", 6,
         "the section 'N.index' stands over a number: N.first and N.last are true or false"},
        {"{{#C.rifle}}{{/C.rifle}}", 0,
         "the section 'C.rifle' names nothing: 'rifle' is no choice of 'C'"},
        {"{{#M.x}}{{/M.x}}", 0,
         "the section 'M.x' names nothing: 'M' has no choices, first or last"},
        {"{{#Q.x}}{{/Q.x}}", 0, "the section 'Q.x' names no answer"},
        {"{{#C}}{{/C}}", 0,
         "the section 'C' stands over a choice: {{#C.NAME}} stands over one of its names"},
    };
    for (const auto& [text, offset, message] : cases) {
        SCOPED_TRACE(text);
        ScriptTemplate template_;
        std::optional<TemplateError> error = ScriptTemplate::compile(text, names(), template_);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->offset, offset);
        EXPECT_EQ(error->message, message);
    }
    // An answer takes 33 bits at the most (a counter's first value and its
    // repetitions): 124 of them multiplied stay within 4096 bits, 125 do not.
    std::string product = "K";
    for (int factor = 1; factor < 124; ++factor)
        product += " * K";
    ScriptTemplate bounded;
    EXPECT_FALSE(ScriptTemplate::compile("{{ " + product + " }}", names(), bounded));
    std::optional<TemplateError> wide =
        ScriptTemplate::compile("{{ " + product + " * K }}", names(), bounded);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->message, "'" + product +
                                 " * K' could make a number of more than 4096 bits: "
                                 "its value could not be worked out");
    // Parentheses and signs nest only so deep: 64, not 65.
    ScriptTemplate template_;
    EXPECT_FALSE(ScriptTemplate::compile(
        "{{ " + std::string(64, '(') + "K" + std::string(64, ')') + " }}", names(), template_));
    std::optional<TemplateError> past = ScriptTemplate::compile(
        "{{ " + std::string(65, '(') + "K" + std::string(65, ')') + " }}", names(), template_);
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ(past->message, "the tag's operations stand too deep inside one another");
    std::optional<TemplateError> signs =
        ScriptTemplate::compile("{{ " + std::string(65, '-') + "K }}", names(), template_);
    ASSERT_TRUE(signs.has_value());
    EXPECT_EQ(signs->message, "the tag's operations stand too deep inside one another");
    EXPECT_FALSE(
        ScriptTemplate::compile("{{ " + std::string(64, '-') + "K }}", names(), template_));
    std::optional<TemplateError> deep = ScriptTemplate::compile(
        "{{ " + std::string(100000, '(') + "K" + std::string(100000, ')') + " }}", names(),
        template_);
    ASSERT_TRUE(deep.has_value());
    EXPECT_EQ(deep->message, "the tag's operations stand too deep inside one another");
}

// However the answers go, a size worked out ahead is what is written: the
// sign crossed, digits gained and lost, first and last of one repetition.
TEST(TemplateOperations, SizeIsWhatIsWritten)
{
    // A product passes as long as at most one factor changes within a repetition, as in (L.index -
    // 2) * (K + 1) or K * K. N.index - N.index + L.index * 0 + K names changing values and still
    // stays the same throughout. With K = 7, z * -7 + K runs 28, 21, 14, 7, 0, -7, so it loses a
    // digit and then gains a sign.
    const std::vector<std::string> templates = {
        "{{#N}}{{ h * 2 + 4 }}@ {{ z * -7 + K }}\n{{/N}}",
        "{{#N}}{{#L}}{{ N.index * 13 - L.index * 7 + K }},{{ L.index - N.index }} {{/L}}{{/N}}",
        "{{#N}}{{#L}}{{ N.index - N.index + L.index * 0 + K }}.{{ N.index * 0 - 9 }} {{/L}}{{/N}}",
        "{{#N}}{{#N.first}}first {{h}}{{/N.first}}{{^N.last}}{{ N.index - 5 }},{{/N.last}}"
        "{{#N.last}}{{^N.first}}last {{ -N.index }}{{/N.first}}{{/N.last}}\n{{/N}}",
        "{{#W}}{{#N}}{{ W.index * 1000 + N.index - 500 }}{{value}}{{/N}}{{#W.last}}{{name}}"
        "{{/W.last}}{{^W.first}}{{ name | upper }}{{/W.first}}{{/W}}",
        "{{#N}}{{#W}}{{#W.first}}{{ N.index * -3 }}{{/W.first}}{{value}}{{/W}}{{/N}}",
        "{{#C.pistol}}{{ K * K }}{{/C.pistol}}{{^C.pistol}}{{ M | upper }}{{/C.pistol}}",
        "{{#N}}{{#L}}{{#Y}}{{ (L.index - 2) * (K + 1) }}{{/Y}}{{/L}}{{/N}}",
    };
    for (const std::string& text : templates) {
        ScriptTemplate template_ = compiled(text);
        // 9, 10 and 11 lie around the change from one digit to two; 101 and 1234 go on to three
        // and four.
        for (long long count : {0LL, 1LL, 2LL, 9LL, 10LL, 11LL, 101LL, 1234LL}) {
            for (long long key : {-66LL, 0LL, 7LL}) {
                for (long long chosen : {1LL, 2LL}) {
                    SCOPED_TRACE(text + " N=" + std::to_string(count) +
                                 " K=" + std::to_string(key));
                    Given given{key, count, count % 4, chosen};
                    // Of these counts 0 and 9 divide by 3 and get three picks with values of
                    // growing length; the others keep Given's two.
                    if (count % 3 == 0)
                        given.picks = {{"1", "pistol"}, {"22", "uzi"}, {"333", "sniper"}};
                    // The text is dropped, as the comparison with the size happens on the way,
                    // inside rendered_and_sized.
                    rendered(template_, given);
                }
            }
        }
    }
}

TEST(TemplateOperations, SizeOverSeveralRepetitionsIsWhatIsWritten)
{
    // Tags that read two or three repetitions at once, with steps of either
    // sign and values on both sides of 0 and of each power of ten.
    const std::vector<std::string> templates = {
        "{{#N}}{{#L}}{{ N.index * 3 - L.index * 7 + K }}\n{{/L}}{{/N}}",
        "{{#N}}{{#L}}{{ L.index * 1000 - N.index * 999 + K * 3 }} {{/L}}{{/N}}",
        "{{#N}}{{#L}}{{ 0 - N.index - L.index }}{{ N.index + L.index * 0 }}{{/L}}{{/N}}",
        "{{#L}}{{#N}}{{#W}}{{ N.index * 7 - L.index * 13 + W.index * 5 - K }} {{/W}}{{/N}}{{/L}}",
        "{{#N}}{{#L}}{{#N.first}}{{ N.index * 9 + L.index }}{{/N.first}}"
        "{{^L.last}}{{ N.index * -11 + L.index * 4 }}{{/L.last}}{{/L}}{{/N}}",
    };
    for (const std::string& text : templates) {
        ScriptTemplate template_ = compiled(text);
        for (auto [count, other] : {std::pair{37LL, 41LL},
                                    {100LL, 3LL},
                                    {1LL, 500LL},
                                    {64LL, 64LL},
                                    {0LL, 9LL},
                                    {2LL, 1LL}}) {
            for (long long key : {-66LL, 0LL, 7LL, 1000LL}) {
                SCOPED_TRACE(text + " N=" + std::to_string(count) + " L=" + std::to_string(other) +
                             " K=" + std::to_string(key));
                Given given{key, count, other, 1};
                given.picks = {{"1", "pistol"}, {"22", "uzi"}, {"333", "sniper"}};
                rendered(template_, given);
            }
        }
    }
}

TEST(TemplateOperations, SizeIsWorkedOutOnlyAsFarAsAsked)
{
    ScriptTemplate template_ = compiled("{{#N}}{{#L}}{{#W}}{{ N.index + L.index - W.index }}\n"
                                        "{{/W}}{{/L}}{{/N}}");
    std::vector<std::string> values(9);
    std::vector<long long> numbers = {0, 0, 2000000, 2000000, 0, 0, 3, 0, 0};
    Picks picks(9);
    picks[6] = {{"a", "pistol"}, {"b", "uzi"}, {"c", "sniper"}};
    // Past what was asked for, the size said is past it too (and no more
    // than the script's own, 2^12 * 3 lines of 8 bytes at least): the
    // twelve million values are not all counted.
    std::uint64_t said = template_.size(values, numbers, picks, 1000000).bytes;
    EXPECT_GT(said, 1000000u);
    EXPECT_LE(said, 2000000ULL * 2000000ULL * 3 * 8);
    numbers[2] = numbers[3] = 10;
    std::uint64_t whole = template_.size(values, numbers, picks).bytes;
    // The 300 values from -1 to 19 with their line feeds, as Python counts
    // them: sum(len(str(n + l - w)) + 1 for n, l in 1..10, w in 1..3).
    EXPECT_EQ(whole, 737u);
    EXPECT_EQ(template_.size(values, numbers, picks, whole).bytes, whole);
    EXPECT_GT(template_.size(values, numbers, picks, whole - 1).bytes, whole - 1);
}

TEST(TemplateOperations, AValuePastWhatAScriptTakesIsRefusedAhead)
{
    auto refusal = [&](const std::string& text, long long count, long long key) {
        ScriptTemplate template_ = compiled(text);
        return template_.past_limit({key, 0, count, 1, 1, 1, 0, 0, 0});
    };
    EXPECT_FALSE(refusal("{{#N}}{{ N.index * 1000 }}{{/N}}", 2147483, 0));
    EXPECT_EQ(refusal("{{#N}}{{ N.index * 1000 }}{{/N}}", 2147484, 0),
              "the tag '{{ N.index * 1000 }}' would pass 2147483647");
    EXPECT_FALSE(refusal("{{ 0 - K - 1 }}", 0, 2147483647));
    EXPECT_EQ(refusal("{{ 0 - K - 2 }}", 0, 2147483647),
              "the tag '{{ 0 - K - 2 }}' would go below -2147483648");
    // Past what 64 bits hold on the way: the value's own way out is said,
    // and a value that comes back within bounds is written.
    EXPECT_EQ(refusal("{{ K * 2147483647 * 2147483647 * 4 }}", 0, 2),
              "the tag '{{ K * 2147483647 * 2147483647 * 4 }}' would pass 2147483647");
    EXPECT_EQ(refusal("{{ 0 - K * 2147483647 * 2147483647 * 4 }}", 0, 2),
              "the tag '{{ 0 - K * 2147483647 * 2147483647 * 4 }}' would go below -2147483648");
    EXPECT_FALSE(
        refusal("{{ K * 2147483647 * 2147483647 * 4 - K * 2147483647 * 2147483647 * 4 }}", 0, 2));
    // Only what is written counts: a last repetition's value, a section not written.
    EXPECT_FALSE(refusal("{{#N}}{{^N.last}}{{ N.index * 1000 }}{{/N.last}}{{/N}}", 2147484, 0));
    EXPECT_FALSE(refusal("{{^Y}}{{ K * 1000000 }}{{/Y}}", 5, 5000));
    EXPECT_TRUE(refusal("{{#Y}}{{ K * 1000000 }}{{/Y}}", 5, 5000));
    EXPECT_EQ(refusal("{{#N}}{{^N.first}}{{h}}{{/N.first}}{{/N}}", 2147483639, 0),
              "the counter 'h' would pass 2147483647 (from 10, 2147483639 times)");
}

TEST(TemplateOperations, TheRangeOfNumbersIsTheOneGiven)
{
    TemplateNames narrow = names();
    narrow.numbers = {-5, 100};
    auto refusal = [&](const std::string& text, long long count) {
        ScriptTemplate template_;
        EXPECT_FALSE(ScriptTemplate::compile(text, narrow, template_));
        return template_.past_limit({7, 0, count, 1, 1, 1, 0, 0, 0});
    };
    EXPECT_FALSE(refusal("{{#N}}{{h}}{{/N}}", 91));
    EXPECT_EQ(refusal("{{#N}}{{h}}{{/N}}", 92),
              "the counter 'h' would pass 100 (from 10, 92 times)");
    EXPECT_EQ(refusal("{{ K * 15 }}", 0), "the tag '{{ K * 15 }}' would pass 100");
    EXPECT_EQ(refusal("{{ 1 - K }}", 0), "the tag '{{ 1 - K }}' would go below -5");
    EXPECT_FALSE(refusal("{{ 2 - K }}", 0));
    EXPECT_FALSE(refusal("{{ K * 14 }}", 0));
    // A constant is refused as it is compiled.
    ScriptTemplate constant;
    std::optional<TemplateError> error = ScriptTemplate::compile("{{ 50 * 3 }}", narrow, constant);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "the tag '{{ 50 * 3 }}' would pass 100");
    // Left alone, the range is what the renderer's 64-bit numbers hold.
    TemplateNames wide = names();
    wide.numbers = {};
    ASSERT_FALSE(ScriptTemplate::compile("{{ K * 2147483647 * 2147483647 }}", wide, constant));
    EXPECT_FALSE(constant.past_limit({2, 0, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(constant.past_limit({3, 0, 0, 1, 1, 1, 0, 0, 0}),
              "the tag '{{ K * 2147483647 * 2147483647 }}' would pass 9223372036854775807");
}

TEST(TemplateOperations, ACounterInsideARepetitionInsideAnotherIsWarnedOfOnce)
{
    ScriptTemplate nested = compiled("{{#N}}{{h}}{{#L}}{{h}} {{ h + 1 }} {{z}}{{/L}}{{/N}}");
    // Three tags inside L use a counter, h twice and z once, and there is one warning for each
    // counter, not for each tag. The {{h}} directly inside N gives none.
    ASSERT_EQ(nested.warnings().size(), 2u);
    // The offset is that of the name in the first such tag: {{#N}}, {{h}} and {{#L}} take 17
    // characters, and two braces bring it to 19.
    EXPECT_EQ(nested.warnings()[0].offset, 19u);
    EXPECT_EQ(nested.warnings()[0].message,
              "the counter 'h' counts the repetitions of 'L', the innermost section around it, "
              "and starts again for each of 'N': {{N.index}} is the outer one's number");
    EXPECT_NE(nested.warnings()[1].message.find("'z'"), std::string::npos);
    // No warning where a single repeating section stands around the counter: the yes-no section
    // inside N does not repeat, and L stands on its own.
    EXPECT_TRUE(compiled("{{#N}}{{h}}{{#Y}}{{h}}{{/Y}}{{/N}}{{#L}}{{h}}{{/L}}").warnings().empty());
}

}  // namespace

TEST(TemplateOperations, CountersAreWrittenAsTheirNumbersWhateverTheyFollow)
{
    // h from 10, z from -3: across each change of length, from below zero,
    // written twice in a repetition, and started again inside another.
    auto expected = [](long long count, long long other) {
        std::string text;
        for (long long n = 0; n < count; ++n) {
            text += std::to_string(10 + n) + "," + std::to_string(-3 + n) + "," +
                    std::to_string(10 + n) + ";";
            for (long long l = 0; l < other; ++l)
                text += std::to_string(10 + l) + " ";
        }
        return text;
    };
    ScriptTemplate template_ = compiled("{{#N}}{{h}},{{z}},{{h}};{{#L}}{{h}} {{/L}}{{/N}}");
    for (auto [count, other] : {std::pair{1LL, 0LL}, {95LL, 3LL}, {1000LL, 92LL}}) {
        SCOPED_TRACE(count);
        Given given;
        given.count = count;
        given.other = other;
        EXPECT_EQ(rendered(template_, given), expected(count, other));
    }
}
