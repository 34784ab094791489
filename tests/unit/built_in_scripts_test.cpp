// The built-in generators' scripts, written by the template engine from
// their descriptions: the samples byte for byte, the counts at their edges,
// and the sizes worked out ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generators/answers.h"
#include "generators/built_ins.h"
#include "generators/catalogue.h"
#include "generators/generator_script.h"

namespace {

std::string golden(const std::string& name)
{
    std::ifstream file(std::string(GOLDEN_DIR) + "/" + name + ".txt", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The generator's answers: numbers in question order, the name where a
// question asks for one.
Answers answers_for(const Generator& generator, const std::vector<int>& numbers,
                    const std::string& name = "ABCD")
{
    Answers answers(generator);
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        answers.at(index).number = numbers[index];
        if (generator.questions[index].kind == ANSWER_NAME)
            answers.at(index).name = name;
    }
    return answers;
}

std::string written(const Generator& generator, const std::vector<int>& numbers,
                    const std::string& name = "ABCD")
{
    std::stringbuf text;
    ScriptOut out(text);
    GeneratorScript(generator, answers_for(generator, numbers, name)).write(out);
    return text.str();
}

TEST(Templates, EachBuiltInCompiles)
{
    for (const Generator* generator : built_in_generators()) {
        SCOPED_TRACE(generator->name);
        ScriptTemplate compiled;
        EXPECT_FALSE(ScriptTemplate::compile(generator->template_text, template_names(*generator),
                                             compiled));
    }
}

TEST(Templates, SamplesByteForByte)
{
    EXPECT_EQ(written(actor_generator(), {66, 67, 0, 2}), golden("actor_spawner"));
    EXPECT_EQ(written(vehicle_generator(), {66, 67, 0, 2}), golden("vehicle_spawner"));
    EXPECT_EQ(written(weapon_generator(), {66, 24}), golden("weapon_giver"));
    EXPECT_EQ(written(guard_generator(), {66, 67, 0, 2}), golden("guard_group"));
}

// With no objects the repeated rows go and every other row stays.
TEST(Templates, CountBelowOneWritesNoRepeatedRows)
{
    for (int count : {0, -1, -2147483647 - 1}) {
        std::string actor = written(actor_generator(), {1, 2, 0, count}, "M");
        std::string guard = written(guard_generator(), {1, 2, 0, count}, "M");
        EXPECT_EQ(actor.find("@ = Actor.Create"), std::string::npos);
        EXPECT_EQ(actor.find("actor.RemoveReferences"), std::string::npos);
        EXPECT_NE(actor.find("     then\n         break\n"), std::string::npos);
        EXPECT_NE(guard.find("     then\n     end\nend\n\n"), std::string::npos);
    }
}

TEST(Templates, GuardGroupsOfNineRows)
{
    std::string one = written(guard_generator(), {1, 2, 0, 1}, "M");
    std::string three = written(guard_generator(), {1, 2, 0, 3}, "M");
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    EXPECT_EQ(lines(three) - lines(one), 18);
    EXPECT_NE(three.find("        0631: put_actor 6@ in_group $PLAYER_GROUP\n"), std::string::npos);
}

// The millionth actor and the one after it: handles and offsets in whole
// numbers, never a float's rounding.
TEST(Templates, TheMillionthActor)
{
    std::string actor = written(actor_generator(), {1, 2, 0, 1000001}, "M");
    EXPECT_NE(actor.find("with_offset 1000001.0 2.0 -1.0\n         1000004@ = Actor.Create("),
              std::string::npos);
    EXPECT_NE(actor.find("actor.DestroyInstantly(1000004@)\n        goto @label\n"),
              std::string::npos);
}

// A buffer that takes a few bytes and then refuses, like a full disk.
class FullAfter : public std::streambuf {
public:
    explicit FullAfter(std::streamsize room) : room_(room) {}
    std::streamsize taken = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        std::streamsize accepted = std::min(count, room_ - taken);
        taken += accepted;
        return accepted;
    }

private:
    std::streamsize room_;
};

TEST(Templates, StopWritingOnceTheFileIsFull)
{
    FullAfter full(4096);
    ScriptOut out(full);
    // Would take hours to refuse row by row.
    GeneratorScript(actor_generator(), answers_for(actor_generator(), {1, 2, 0, 2147483647}))
        .write(out);
    EXPECT_FALSE(out);
    EXPECT_EQ(full.taken, 4096);
}

// The size worked out before writing is the size written, at every count
// where a handle or an offset gains a digit, negative keys included.
TEST(ContentSizes, MatchWhatIsWritten)
{
    struct Case {
        const Generator& generator;
        std::vector<int> numbers;  // the count last, where there is one
        std::string name;
    };
    const std::vector<Case> cases = {{actor_generator(), {66, -67, 0, 0}, "ABCD"},
                                     {vehicle_generator(), {1, 2, 0, 0}, "A"},
                                     {weapon_generator(), {-2147483647 - 1, 24}, ""},
                                     {guard_generator(), {7, 8, 0, 0}, ""}};
    for (const Case& c : cases) {
        for (int count : {-5, 0,  1,   2,   5,   6,   7,    9,    10,   11,    95,    96,
                          97, 99, 100, 101, 996, 997, 1000, 9996, 9997, 10001, 99997, 100000}) {
            std::vector<int> numbers = c.numbers;
            if (numbers.size() == 4)
                numbers[3] = count;
            Answers answers = answers_for(c.generator, numbers, c.name);
            std::string text = written(c.generator, numbers, c.name);
            ContentSize measured = GeneratorScript(c.generator, answers).size();
            EXPECT_EQ(measured.bytes, text.size()) << c.generator.name << ", count " << count;
            EXPECT_EQ(measured.lines,
                      static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')))
                << c.generator.name << ", count " << count;
        }
    }
}

TEST(ContentSizes, LargestCountIsAbout508GiB)
{
    ContentSize size =
        GeneratorScript(actor_generator(), answers_for(actor_generator(), {66, 67, 0, 2147483647}))
            .size();
    // About 254 bytes an actor, with ten-digit handles for most of them.
    EXPECT_GT(size.bytes, 506ULL << 30);
    EXPECT_LT(size.bytes, 510ULL << 30);
}

}  // namespace
