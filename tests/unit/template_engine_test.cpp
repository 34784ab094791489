// Generator files' templates: what they refuse, and a size worked out ahead
// that is always what rendering writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "template/template.h"
#include "template_fixture.h"

namespace {

// Answers K (a key), M (a name), N (a count), Y (a yes-no), C (a choice) and
// L (another count); counters a and b.
TemplateNames names(long long first_a = 4, long long first_b = 1)
{
    // The order matters: the values and numbers given to render are matched to these answers by
    // position, K at 0, N at 2, Y at 3 and L at 5.
    return {{{"K", USE_VALUE},
             {"M", USE_VALUE},
             {"N", USE_COUNT},
             {"Y", USE_YES_NO},
             {"C", USE_CHOICE},
             {"L", USE_COUNT}},
            {{"a", first_a}, {"b", first_b}}};
}

std::string rendered(const ScriptTemplate& compiled, const std::vector<std::string>& values,
                     const std::vector<long long>& counts)
{
    std::stringbuf text;
    ScriptOut out(text);
    compiled.render(out, values, counts);
    return text.str();
}

TEST(ScriptTemplate, RefusesWhatNamesNothingOrIsNotAllowed)
{
    // (template, offset of the fault, message)
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
        {"x {{Q}}", 2, "the tag 'Q' names no answer or counter"},
        {"x {{a}}", 2, "the counter 'a' is used outside a repeated section"},
        {"{{#M}}\n{{/M}}", 0,
         "the section 'M' stands over something that is not a count, a yes-no or several picks"},
        {"{{^K}}{{/K}}", 0,
         "the section 'K' stands over something that is not a count, a yes-no or several picks"},
        {"{{#C}}{{/C}}", 0,
         "the section 'C' stands over a choice: {{#C.NAME}} stands over one of its names"},
        {"{{#Q}}{{/Q}}", 0, "the section 'Q' names no answer"},
        {"{{#Y}}{{a}}{{/Y}}", 6, "the counter 'a' is used outside a repeated section"},
        {"{{^N}}{{a}}{{/N}}", 6, "the counter 'a' is used outside a repeated section"},
        {"{{#N}}{{#Y}}{{/N}}{{/Y}}", 12, "'{{/N}}' closes no open section"},
        {"ab\n{{#N}}\nrow\n", 3, "the section 'N' is left open"},
        {"{{/N}}", 0, "'{{/N}}' closes no open section"},
        {"{{#N}}{{/M}}", 6, "'{{/M}}' closes no open section"},
        {"row {{K", 4, "a tag is left open (no \"}}\")"},
        {"row {{{K}}", 4, "a tag is left open (no \"}}}\")"},
    };
    for (const auto& [text, offset, message] : cases) {
        SCOPED_TRACE(text);
        ScriptTemplate compiled;
        std::optional<TemplateError> error = ScriptTemplate::compile(text, names(), compiled);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->offset, offset);
        EXPECT_EQ(error->message, message);
        EXPECT_FALSE(error->unsupported);
    }
}

TEST(ScriptTemplate, NamesThePartsOfMustacheItLeavesOut)
{
    // (template, what it names); where they are not allowed is the caller's to say
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x{{>other}}", "a partial"},
        {"x{{=<% %>=}}", "a change of delimiters"},
        {"x{{$block}}x{{/block}}", "a block"},
        {"x{{<parent}}{{/parent}}", "a parent template"},
    };
    for (const auto& [text, named] : cases) {
        SCOPED_TRACE(text);
        ScriptTemplate compiled;
        std::optional<TemplateError> error = ScriptTemplate::compile(text, names(), compiled);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->offset, 1u);
        EXPECT_EQ(error->message, named);
        EXPECT_TRUE(error->unsupported);
    }
}

TEST(ScriptTemplate, EveryProblemIsTold)
{
    ScriptTemplate compiled;
    std::vector<TemplateError> errors = ScriptTemplate::compile_all(
        "{{NOPE1}}\n{{#M}}{{NOPE2}}{{/M}}\n{{#N}}{{a}}{{/N}}{{/Q}}{{#Y}}", names(), compiled);
    std::vector<std::pair<std::size_t, std::string>> told;
    for (const TemplateError& error : errors)
        told.emplace_back(error.offset, error.message);
    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::string>>{
                        {0, "the tag 'NOPE1' names no answer or counter"},
                        {10, "the section 'M' stands over something that is not a count, a "
                             "yes-no or several picks"},
                        {16, "the tag 'NOPE2' names no answer or counter"},
                        {49, "'{{/Q}}' closes no open section"},
                        {55, "the section 'Y' is left open"}}));
    // A few tens at most, and one more that says there are more.
    std::string many;
    for (int tag = 0; tag < 100; ++tag)
        many += "{{NOPE}}";
    EXPECT_EQ(ScriptTemplate::compile_all(many, names(), compiled).size(),
              ScriptTemplate::ERRORS_TOLD + 1);
    std::string just = "{{#N}}";  // a section left open, and 29 tags: as many as are told
    for (int tag = 0; tag < 29; ++tag)
        just += "{{NOPE}}";
    EXPECT_EQ(ScriptTemplate::compile_all(just, names(), compiled).size(),
              ScriptTemplate::ERRORS_TOLD);
    EXPECT_EQ(ScriptTemplate::compile_all(just + "{{NOPE}}", names(), compiled).size(),
              ScriptTemplate::ERRORS_TOLD + 1);
}

TEST(ScriptTemplate, SizeIsWhatIsWritten)
{
    // Between them these have tags alone on a line, which leave no line behind, a comment, an
    // empty repeated row, counters two sections deep and inverted sections. Each changes the bytes
    // or the lines in its own way.
    const std::vector<std::string> templates = {
        "plain\n",
        "{{#N}}\n  row {{a}} {{b}} {{M}}\n{{/N}}\nend {{K}}\n",
        "{{#N}}{{a}},{{/N}}\n{{#N}}\n{{b}}\n{{/N}}",
        "head\n{{! gone }}\n{{#N}}\n\n{{/N}}\n",
        "{{#N}}\n{{#L}}\n{{a}}.{{b}}\n{{/L}}\n{{^Y}}no {{a}}\n{{/Y}}{{#Y}}{{Y}} "
        "{{b}}\n{{/Y}}\n{{/N}}",
        "{{^N}}none {{Y}}\n{{/N}}{{#Y}}\n{{#N}}{{^L}}{{a}}{{/L}}{{/N}}\n{{/Y}}\n{{C}}",
    };
    // Counters that start below zero cross it: the sign and 0 count too.
    const std::vector<std::pair<long long, long long>> firsts = {{4, 1}, {-12, 0}, {-1, 999}};
    for (const std::string& text : templates) {
        for (const auto& [a, b] : firsts) {
            ScriptTemplate compiled;
            ASSERT_FALSE(ScriptTemplate::compile(text, names(a, b), compiled).has_value());
            // Several counts lie around a change in the number of digits. From a = 4, nine
            // repetitions run 4 to 12 and gain a digit; from a = -12 they run to -4 and lose one.
            // The size has to agree for -1 and 0 as well.
            for (long long count : {-1LL, 0LL, 1LL, 2LL, 9LL, 10LL, 11LL, 1000LL, 1234LL}) {
                for (long long yes : {0LL, 1LL}) {
                    SCOPED_TRACE(text + " a=" + std::to_string(a) +
                                 " count=" + std::to_string(count) + " yes=" + std::to_string(yes));
                    // In C++ the remainder keeps the sign of count, so -1 gives -2 and 0 gives -1;
                    // then 1 gives 0, 2 gives 1 and 1000 gives 5.
                    long long other = count % 7 - 1;  // L: none, one or a few
                    std::vector<std::string> values = {"-66",
                                                       "NAME",
                                                       std::to_string(count),
                                                       yes != 0 ? "true" : "false",
                                                       "sniper rifle",
                                                       std::to_string(other)};
                    // The same answers in the same order, as numbers: a yes-no is 1 or 0 here
                    // where values has true or false, so the two lists have to be changed
                    // together.
                    std::vector<long long> numbers = {-66, 0, count, yes, 2, other};
                    std::string script = rendered(compiled, values, numbers);
                    ContentSize size = compiled.size(values, numbers);
                    EXPECT_EQ(size.bytes, script.size());
                    EXPECT_EQ(size.lines, static_cast<std::uint64_t>(
                                              std::count(script.begin(), script.end(), '\n')));
                }
            }
        }
    }
}

TEST(ScriptTemplate, EachSectionCountsFromTheFirstValues)
{
    ScriptTemplate compiled;
    // Tags alone on their lines vanish with their line ends, so each repetition writes just its
    // row. a starts at 4 again in the second section although the first took it to 6, and b passes
    // from -1 through 0 to 1.
    ASSERT_FALSE(ScriptTemplate::compile("{{#N}}\n{{a}}/{{b}}\n{{/N}}--\n{{#N}}\n{{a}}\n{{/N}}",
                                         names(4, -1), compiled)
                     .has_value());
    EXPECT_EQ(rendered(compiled, {"1", "M", "3", "true", "c", "0"}, {1, 0, 3, 1, 1, 0}),
              "4/-1\n5/0\n6/1\n--\n4\n5\n6\n");
}

// Sections nest: a counter is the innermost count section's; a yes-no
// section is written once or not at all, an inverted one the other way.
TEST(ScriptTemplate, NestedAndInvertedSections)
{
    ScriptTemplate compiled;
    ASSERT_FALSE(ScriptTemplate::compile("{{#N}}[{{a}}{{#L}}({{a}}){{/L}}{{#Y}}y{{a}}{{/Y}}"
                                         "{{^Y}}n{{/Y}}]{{/N}}{{^L}} no L{{/L}} {{Y}}",
                                         names(), compiled)
                     .has_value());
    // In the first repetition of N, a is 4. The two repetitions of L count it afresh, (4)(5), and
    // the {{#Y}} after them shows N's 4 again, because a yes-no section does not start a count.
    EXPECT_EQ(rendered(compiled, {"", "", "2", "true", "", "2"}, {0, 0, 2, 1, 0, 2}),
              "[4(4)(5)y4][5(4)(5)y5] true");
    EXPECT_EQ(rendered(compiled, {"", "", "1", "false", "", "0"}, {0, 0, 1, 0, 0, 0}),
              "[4n] no L false");
}

// However deep the sections nest, nothing runs out.
TEST(ScriptTemplate, DeepNesting)
{
    std::string text;
    // A walk that called itself once per level would need 100000 stack frames here, whether in
    // compiling, in rendering or in working out the size.
    for (int depth = 0; depth < 100000; ++depth)
        text += "{{#Y}}";
    text += "x";
    for (int depth = 0; depth < 100000; ++depth)
        text += "{{/Y}}";
    ScriptTemplate compiled;
    ASSERT_FALSE(ScriptTemplate::compile(text, names(), compiled).has_value());
    EXPECT_EQ(rendered(compiled, {"", "", "0", "true", "", "0"}, {0, 0, 0, 1, 0, 0}), "x");
    EXPECT_EQ(compiled.size({"", "", "0", "true", "", "0"}, {0, 0, 0, 1, 0, 0}).bytes, 1u);
}

}  // namespace

namespace {

// As names(), with P: several picks of a choice.
TemplateNames names_with_picks()
{
    // P goes behind the six answers of names(), at position 6, so the positions of the others stay
    // as they are.
    TemplateNames with = names();
    with.answers.push_back({"P", USE_PICKS});
    return with;
}

std::string rendered_picks(const ScriptTemplate& compiled, const std::vector<Pick>& picked,
                           long long count = 2)
{
    std::vector<std::string> values = {"66", "M", std::to_string(count), "true", "c", "1", ""};
    // For an answer with several picks the number is how many there are. The picks themselves go
    // into the list of picks at the same position, 6, and the entries of the other answers there
    // stay empty.
    std::vector<long long> numbers = {66, 0, count, 1, 1, 1, static_cast<long long>(picked.size())};
    Picks picks(values.size());
    picks[6] = picked;
    return rendered_and_sized(compiled, values, numbers, picks);
}

TEST(ScriptTemplate, APickSectionRepeatsForEachPickInTheOrderGiven)
{
    const std::vector<Pick> two = {{"22", "pistol"}, {"34", "sniper"}};
    // (template, with two picks, with none)
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"{{#P}}\n{{a}}@ = {{value}} // {{name}}\n{{/P}}\n{{^P}}\nnone\n{{/P}}",
         "4@ = 22 // pistol\n5@ = 34 // sniper\n", "none\n"},
        // Counters inside a count inside the picks are the count's.
        {"{{#P}}[{{name}}{{#N}}({{a}}{{value}}){{/N}}]{{/P}}",
         "[pistol(422)(522)][sniper(434)(534)]", ""},
        // Picks inside a count: each repetition of the count, every pick.
        {"{{#N}}{{a}}:{{#P}}{{a}}{{name}} {{/P}};{{/N}}", "4:4pistol 5sniper ;5:4pistol 5sniper ;",
         "4:;5:;"},
        {"{{#Y}}{{#P}}{{value}},{{/P}}{{/Y}}{{^Y}}x{{/Y}}", "22,34,", ""},
    };
    // Digits of neighbouring tags run together in the expected texts: (422) is a = 4 followed by
    // the value 22, and (534) is a = 5 followed by 34. In the third case a is N's number before
    // the colon and the pick's after it, so the picks start at 4 again for each repetition of N.
    for (const auto& [text, with_two, with_none] : cases) {
        SCOPED_TRACE(text);
        ScriptTemplate compiled;
        ASSERT_FALSE(ScriptTemplate::compile(text, names_with_picks(), compiled).has_value());
        EXPECT_EQ(rendered_picks(compiled, two), with_two);
        EXPECT_EQ(rendered_picks(compiled, {}), with_none);
    }
    ScriptTemplate compiled;
    ASSERT_FALSE(ScriptTemplate::compile("{{#N}}{{#P}}{{value}}{{name}}\n{{/P}}{{/N}}",
                                         names_with_picks(), compiled)
                     .has_value());
    // The text is not compared here: 1000 repetitions over values of one, two and three digits are
    // run for the size check inside rendered_and_sized.
    rendered_picks(compiled, {{"1", "a"}, {"22", "bb"}, {"333", "ccc"}}, 1000);  // sizes
    // A section over picks too large to keep is rendered where it stands.
    ASSERT_FALSE(ScriptTemplate::compile("{{#N}}{{#P}}{{#L}}{{value}}\n{{/L}}{{b}}{{/P}}{{/N}}",
                                         names_with_picks(), compiled)
                     .has_value());
    // L is 1, so its section writes the value once. The digit after each line end is b, counting
    // the picks from 1: 12, line end, 1, then 3, line end, 2.
    std::string small = rendered_picks(compiled, {{"12", "a"}, {"3", "b"}}, 2);
    EXPECT_EQ(small, "12\n1"
                     "3\n2"
                     "12\n1"
                     "3\n2");
    // b is 1 after each long value, as there is one pick and its count starts again with each of
    // the three repetitions of N.
    std::string large = rendered_picks(compiled, {{std::string(70000, 'v'), "a"}}, 3);
    EXPECT_EQ(large, std::string(70000, 'v') + "\n1" + std::string(70000, 'v') + "\n1" +
                         std::string(70000, 'v') + "\n1");
}

TEST(ScriptTemplate, APickSectionInsideAnotherStartsAtItsFirstPickEachTime)
{
    TemplateNames with = names_with_picks();
    with.answers.push_back({"Q", USE_PICKS});
    ScriptTemplate compiled;
    ASSERT_FALSE(ScriptTemplate::compile("{{#P}}{{#Q}}[{{value}}]{{/Q}};{{/P}}", with, compiled)
                     .has_value());
    // Small enough to be kept and copied, and too large to be.
    for (const std::string& value : {std::string("1"), std::string(70000, 'v')}) {
        SCOPED_TRACE(value.size());
        std::vector<std::string> values = {"66", "M", "2", "true", "c", "1", "", ""};
        std::vector<long long> numbers = {66, 0, 2, 1, 1, 1, 2, 2};
        Picks picks(values.size());
        picks[6] = {{"a", "a"}, {"b", "b"}};
        // {{value}} belongs to the innermost pick section, Q's, so P's own values a and b do not
        // show in the text; P decides that the inner row comes twice.
        picks[7] = {{value + "0", "x"}, {value + "2", "y"}};
        std::stringbuf text;
        ScriptOut out(text);
        compiled.render(out, values, numbers, picks);
        std::string one = "[" + value + "0][" + value + "2];";
        // The second half equals the first only if Q begins again at its first pick when P moves
        // to its second.
        EXPECT_EQ(text.str(), one + one);
        EXPECT_EQ(compiled.size(values, numbers, picks).bytes, text.str().size());
    }
}

// value and name have a meaning inside {{#P}}. Under {{^P}}, which is written when there are no
// picks, they are unknown tags like any other. A pick section inside itself is refused at the
// inner tag, here at 6, and not at the outer one.
TEST(ScriptTemplate, PicksRefuseWhatTheyCannotBe)
{
    // (template, offset of the fault, message)
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
        {"x {{P}}", 2,
         "the answer 'P' holds several picks: stand a section over it, and use {{value}} or "
         "{{name}} inside"},
        {"{{value}}", 0, "the tag 'value' names no answer or counter"},
        {"{{^P}}{{name}}{{/P}}", 6, "the tag 'name' names no answer or counter"},
        {"{{#P}}{{#P}}{{/P}}{{/P}}", 6, "the section 'P' stands inside itself"},
    };
    for (const auto& [text, offset, message] : cases) {
        SCOPED_TRACE(text);
        ScriptTemplate compiled;
        std::optional<TemplateError> error =
            ScriptTemplate::compile(text, names_with_picks(), compiled);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->offset, offset);
        EXPECT_EQ(error->message, message);
    }
}

}  // namespace

namespace {

TEST(ScriptTemplate, AnswersWrittenOftenAreWrittenWholeEachTime)
{
    // Answers are folded into the text around them as far as a bound on
    // memory lets them: 400 uses of a 4,000-byte answer pass it.
    std::string text = "{{#N}}";
    for (int use = 0; use < 400; ++use)
        text += "<{{M}}|{{K}}>";
    text += "{{a}}\n{{/N}}";
    ScriptTemplate compiled;
    ASSERT_FALSE(ScriptTemplate::compile(text, names(), compiled));
    std::string name(4000, 'x');
    std::string expected;
    for (int repetition = 0; repetition < 3; ++repetition) {
        for (int use = 0; use < 400; ++use)
            expected += "<" + name + "|66>";
        expected += std::to_string(4 + repetition) + "\n";
    }
    std::vector<std::string> values = {"66", name, "3", "", "", "3"};
    std::vector<long long> numbers = {66, 0, 3, 0, 0, 3};
    EXPECT_EQ(rendered(compiled, values, numbers), expected);
    EXPECT_EQ(compiled.size(values, numbers).bytes, expected.size());
}

}  // namespace

namespace {

TEST(ScriptTemplate, ASizePastWhatSixtyFourBitsHoldComesBackWhenAFirstNarrowsIt)
{
    // 2^40 x 2^40 repetitions: their product stops at 2^64 - 1, and the
    // section over N's first repetition alone is worked out again from the
    // repetitions themselves, 2^40 of L's, not from the product that stopped.
    ScriptTemplate compiled;
    ASSERT_FALSE(ScriptTemplate::compile("{{#N}}{{#L}}{{#N.first}}x{{/N.first}}{{/L}}{{/N}}",
                                         names(), compiled));
    const long long many = 1LL << 40;
    std::vector<std::string> values = {"", "", std::to_string(many), "", "", std::to_string(many)};
    std::vector<long long> numbers = {0, 0, many, 0, 0, many};
    EXPECT_EQ(compiled.size(values, numbers).bytes, std::uint64_t{1} << 40);
}

}  // namespace
