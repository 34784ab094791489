// The names Windows keeps for its devices in every folder, as its
// documentation for naming files lists them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/device_paths_windows.h"

namespace {

TEST(DeviceNames, TheSystemsOwnAndTheirNeighbours)
{
    const std::vector<std::string> devices = {
        "con.toml",           "CON.toml",       "prn.toml",    "aux.toml",     "AuX.TOML",
        "nul.toml",           "nul .toml",      "nul  .toml",  "nul.txt.toml", "com0.toml",
        "com1.toml",          "COM9.toml",      "lpt0.toml",   "LPT5.toml",    "com\u00B9.toml",
        "lpt\u00B2.toml",     "COM\u00B3.toml", "conin$.toml", "CONOUT$.toml", "CLOCK$.toml",
        "C:\\gens\\nul.toml", "gens/aux.toml",  "C:con.toml"};
    const std::vector<std::string> files = {
        "cons.toml",   "nul_.toml",     " nul.toml",      "com.toml",
        "com10.toml",  "lpt.toml",      "com\u2074.toml", "com\u00B9\u00B9.toml",
        "con\\x.toml", "my-actor.toml", "connul.toml",    "com1x.toml",
        "lpt-1.toml"};
    for (const std::string& name : devices)
        EXPECT_TRUE(names_a_device(name)) << name;
    for (const std::string& name : files)
        EXPECT_FALSE(names_a_device(name)) << name;
}

}  // namespace
