/*
 * Checks the script writers on two counts: the text they write, against golden files and
 * searched-for rows, and the size that script_size works out for it. Each test sends the text
 * through a ScriptOut into its own buffer, so no state passes between tests. The size tests take
 * really written output as the truth, except at the largest count, where a rough total stands in
 * for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "entries.h"
#include "script_size.h"

namespace {

std::string golden(const std::string& name)
{
    // Binary mode keeps line ends untranslated, so the comparison covers them too. A file that
    // can't be opened gives an empty string.
    std::ifstream file(std::string(GOLDEN_DIR) + "/" + name + ".txt", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// A script written into memory.
struct Written {
    // Must stay above out: members are initialised in the order they are declared, and out is
    // built on this buffer.
    std::stringbuf text;
    ScriptOut out{text};
    std::string str() const { return text.str(); }
};

TEST(Templates, SamplesByteForByte)
{
    Written actor, vehicle, weapon, guard;
    write_actor_script(actor.out, 66, 67, "ABCD", 2);
    write_vehicle_script(vehicle.out, 66, 67, "ABCD", 2);
    write_weapon_script(weapon.out, 66, 24);
    write_guard_script(guard.out, 66, "ABCD", 2);
    EXPECT_EQ(actor.str(), golden("actor_spawner"));
    EXPECT_EQ(vehicle.str(), golden("vehicle_spawner"));
    EXPECT_EQ(weapon.str(), golden("weapon_giver"));
    EXPECT_EQ(guard.str(), golden("guard_group"));
}

// With no objects the repeated rows go and every other row stays.
TEST(Templates, CountBelowOneWritesNoRepeatedRows)
{
    // The smallest int is written as a subtraction because 2147483648 doesn't fit an int, and the
    // list needs one type throughout.
    for (int count : {0, -1, -2147483647 - 1}) {
        Written actor, guard;
        write_actor_script(actor.out, 1, 2, "M", count);
        write_guard_script(guard.out, 1, "M", count);
        EXPECT_EQ(actor.str().find("@ = Actor.Create"), std::string::npos);
        EXPECT_EQ(actor.str().find("actor.RemoveReferences"), std::string::npos);
        EXPECT_NE(actor.str().find("     then\n         break\n"), std::string::npos);
        EXPECT_NE(guard.str().find("     then\n     end\nend\n\n"), std::string::npos);
    }
}

TEST(Templates, GuardGroupsOfNineRows)
{
    Written one, three;
    write_guard_script(one.out, 1, "M", 1);
    write_guard_script(three.out, 1, "M", 3);
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    // Rows outside the groups cancel out, which leaves the two extra guards: 2 x 9 = 18.
    EXPECT_EQ(lines(three.str()) - lines(one.str()), 18);
    EXPECT_NE(three.str().find("        0631: put_actor 6@ in_group $PLAYER_GROUP\n"),
              std::string::npos);
}

// A buffer that takes a few bytes and then refuses, like a full disk.
class FullAfter : public std::streambuf {
public:
    explicit FullAfter(std::streamsize room) : room_(room) {}
    std::streamsize taken = 0;

protected:
    // With 4090 of 4096 bytes taken, a write of 10 accepts 6 and returns that short count; later
    // writes get 0. Single characters that reach the base class's overflow are refused and don't
    // count in taken.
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
    write_actor_script(out, 1, 2, "M", 2147483647);  // would take hours to refuse row by row
    EXPECT_FALSE(out);
    EXPECT_EQ(full.taken, 4096);
}

}  // namespace

namespace {

ScriptSize written_size(const ScriptWriter& write, int count)
{
    Written script;
    write(script.out, count);
    std::string text = script.str();
    return {text.size(), static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'))};
}

// The size worked out before writing is the size written, at every count
// where a handle or an offset gains a digit.
TEST(ScriptSizes, MatchWhatIsWritten)
{
    struct Template {
        const char* name;
        ScriptWriter write;
        NumberUses uses;
    };
    const std::vector<Template> templates = {
        {"actor",
         [](ScriptOut& out, int count) { write_actor_script(out, 66, -67, "ABCD", count); },
         actor_generator().numbers},
        {"vehicle", [](ScriptOut& out, int count) { write_vehicle_script(out, 1, 2, "A", count); },
         vehicle_generator().numbers},
        {"weapon", [](ScriptOut& out, int) { write_weapon_script(out, -2147483647 - 1, 24); },
         weapon_generator().numbers},
        {"guard", [](ScriptOut& out, int count) { write_guard_script(out, 7, "", count); },
         guard_generator().numbers},
    };
    for (const Template& t : templates) {
        // The guard test finds 6@ at a count of 3; the same distance of three takes 7, 97, 997,
        // 9997 and 99997 to 10, 100, 1000, 10000 and 100000.
        for (int count : {-5, 0,  1,   2,   5,   6,   7,    9,    10,   11,    95,    96,
                          97, 99, 100, 101, 996, 997, 1000, 9996, 9997, 10001, 99997, 100000}) {
            ScriptSize expected = written_size(t.write, count);
            ScriptSize measured = script_size(t.write, count, t.uses);
            EXPECT_EQ(measured.bytes, expected.bytes) << t.name << ", count " << count;
            EXPECT_EQ(measured.lines, expected.lines) << t.name << ", count " << count;
        }
    }
}

TEST(ScriptSizes, LargestCountIsAbout508GiB)
{
    // 254 x 2^31 bytes is 508 x 2^30. The bounds lie 2 GiB to either side, about one byte an
    // actor, so even a small change in the rows written for each actor can fail here.
    ScriptSize size = script_size(
        [](ScriptOut& out, int count) { write_actor_script(out, 66, 67, "ABCD", count); },
        2147483647, actor_generator().numbers);
    // About 254 bytes an actor, with ten-digit handles for most of them.
    EXPECT_GT(size.bytes, 506ULL << 30);
    EXPECT_LT(size.bytes, 510ULL << 30);
}

}  // namespace
