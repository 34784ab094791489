// A folder's generator files come in file-name order, whatever order the
// file system lists them in (ext4's is a hash's, tmpfs's the newest first).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "generator_reading.h"

namespace {

TEST(GeneratorFolder, FilesComeInNameOrder)
{
    // A folder of the test's own, wherever TMPDIR points.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("sg-folder-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::vector<std::string> names = {"m.toml", "b.toml", "z.toml", "a.toml",   "q.toml",
                                            "c.toml", "y.toml", "d.toml", "notes.txt"};
    for (const std::string& name : names)
        std::ofstream(folder / name) << "x\n";
    std::vector<std::string> found = generator_files_in(folder.string());
    std::vector<std::string> stems;
    for (const std::string& path : found)
        stems.push_back(std::filesystem::path(path).filename().string());
    std::filesystem::remove_all(folder);
    EXPECT_EQ(stems, (std::vector<std::string>{"a.toml", "b.toml", "c.toml", "d.toml", "m.toml",
                                               "q.toml", "y.toml", "z.toml"}));
}

}  // namespace
