#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "generators/generators.h"

namespace {

std::string golden(const std::string& name)
{
    std::ifstream file(std::string(GOLDEN_DIR) + "/" + name + ".txt", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST(Templates, SamplesByteForByte)
{
    std::ostringstream actor, vehicle, weapon, guard;
    write_actor_script(actor, 66, 67, "ABCD", 2);
    write_vehicle_script(vehicle, 66, 67, "ABCD", 2);
    write_weapon_script(weapon, 66, 24);
    write_guard_script(guard, 66, "ABCD", 2);
    EXPECT_EQ(actor.str(), golden("actor_spawner"));
    EXPECT_EQ(vehicle.str(), golden("vehicle_spawner"));
    EXPECT_EQ(weapon.str(), golden("weapon_giver"));
    EXPECT_EQ(guard.str(), golden("guard_group"));
}

// With no objects the repeated rows go and every other row stays.
TEST(Templates, CountBelowOneWritesNoRepeatedRows)
{
    for (int count : {0, -1, -2147483647 - 1}) {
        std::ostringstream actor, guard;
        write_actor_script(actor, 1, 2, "M", count);
        write_guard_script(guard, 1, "M", count);
        EXPECT_EQ(actor.str().find("@ = Actor.Create"), std::string::npos);
        EXPECT_EQ(actor.str().find("actor.RemoveReferences"), std::string::npos);
        EXPECT_NE(actor.str().find("     then\n         break\n"), std::string::npos);
        EXPECT_NE(guard.str().find("     then\n     end\nend\n\n"), std::string::npos);
    }
}

TEST(Templates, GuardGroupsOfNineRows)
{
    std::ostringstream one, three;
    write_guard_script(one, 1, "M", 1);
    write_guard_script(three, 1, "M", 3);
    auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_EQ(lines(three.str()) - lines(one.str()), 18);
    EXPECT_NE(three.str().find("        0631: put_actor 6@ in_group $PLAYER_GROUP\n"),
              std::string::npos);
}

}  // namespace
