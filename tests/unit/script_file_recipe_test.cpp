// The file recipe with its steps faked: a failure at any step keeps the
// earlier file and leaves nothing beside it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script_file_steps.h"

namespace {

constexpr int FAILED = 28;  // any system error code

// A folder in memory, holding the earlier script, with a new file beside it
// while the recipe runs.
class FakeSteps : public FileSteps {
public:
    explicit FakeSteps(std::string failing_step) : failing_(std::move(failing_step)) {}

    std::map<std::string, std::string> folder = {{"gen_script-1.txt", "earlier\n"}};
    std::vector<std::string> steps;
    std::uint64_t room_asked = 0;

    FileError resolve_target(const char* path) override
    {
        target_ = path;
        return step("resolve_target");
    }
    unsigned extra_per_line = 1;
    unsigned extra_bytes_per_line() const override { return extra_per_line; }
    FileError check_room(std::uint64_t bytes) override
    {
        room_asked = bytes;
        return step("check_room");
    }
    FileError open_new_file() override
    {
        if (FileError error = step("open_new_file"))
            return error;
        folder[NEW_FILE] = "";
        return {};
    }
    FileError keep_attributes() override { return step("keep_attributes"); }
    FileError write_content(const ContentWriter& write) override
    {
        std::stringbuf content;
        write(content);
        folder[NEW_FILE] = content.str();
        return step("write_content");
    }
    FileError make_durable() override { return step("make_durable"); }
    FileError put_in_place() override
    {
        if (FileError error = step("put_in_place"))
            return error;
        folder[target_] = folder[NEW_FILE];
        folder.erase(NEW_FILE);
        return {};
    }
    void read_back(const BlockSink& read_back, char*, std::size_t) override
    {
        steps.emplace_back("read_back");
        const std::string& content = folder[target_];
        read_back(content.data(), content.size());
    }
    void finish() override
    {
        steps.emplace_back("finish");
        folder.erase(NEW_FILE);
    }

private:
    static constexpr const char* NEW_FILE = ".gen_script-1.txt.tmp";

    FileError step(const char* name)
    {
        steps.emplace_back(name);
        return failing_ == name ? FileError{FAILED, "it failed"} : FileError{};
    }

    std::string failing_;
    std::string target_;
};

const std::vector<std::string> ALL_STEPS = {"resolve_target",  "check_room",    "open_new_file",
                                            "keep_attributes", "write_content", "make_durable",
                                            "put_in_place",    "read_back",     "finish"};

FileError write_with(FakeSteps& steps, std::string& read_back, ContentSize size = {12, 2})
{
    return write_script_file_with(
        steps, "gen_script-1.txt", [](std::streambuf& sink) { sink.sputn("new\nscript\n", 11); },
        size, [&](const char* data, std::size_t count) { read_back.append(data, count); });
}

TEST(ScriptFileRecipe, RunsEveryStepInOrderAndShowsTheNewFile)
{
    FakeSteps steps("");
    std::string read_back;
    EXPECT_FALSE(write_with(steps, read_back));
    EXPECT_EQ(steps.steps, ALL_STEPS);
    EXPECT_EQ(steps.folder,
              (std::map<std::string, std::string>{{"gen_script-1.txt", "new\nscript\n"}}));
    EXPECT_EQ(read_back, "new\nscript\n");
    EXPECT_EQ(steps.room_asked, 14u);  // the bytes, and one more for each line end
}

TEST(ScriptFileRecipe, TheRoomAskedForStopsAtTheMostItCanSay)
{
    constexpr std::uint64_t MOST = UINT64_MAX;
    struct Case {
        ContentSize size;
        unsigned extra_per_line;
        std::uint64_t asked;
    };
    const Case cases[] = {
        {{3ULL << 62, 1ULL << 62}, 1, MOST},  // exactly 2^64: no wrap to 0
        {{MOST - 1, 1}, 1, MOST},
        {{MOST - 2, 1}, 1, MOST - 1},
        {{0, (MOST >> 1) + 1}, 2, MOST},  // the line ends' product alone is too large
        {{5, MOST}, 0, 5},
        {{MOST, MOST}, 2, MOST},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(testing::Message() << one.size.bytes << " bytes, " << one.size.lines
                                        << " lines, " << one.extra_per_line);
        FakeSteps steps("");
        steps.extra_per_line = one.extra_per_line;
        std::string read_back;
        write_with(steps, read_back, one.size);
        EXPECT_EQ(steps.room_asked, one.asked);
    }
}

TEST(ScriptFileRecipe, AFailedStepKeepsTheEarlierFileAndLeavesNothing)
{
    for (std::size_t failing = 0; failing < ALL_STEPS.size() - 2; ++failing) {
        const std::string& name = ALL_STEPS[failing];
        SCOPED_TRACE(name);
        FakeSteps steps(name);
        std::string read_back;
        FileError error = write_with(steps, read_back);
        EXPECT_EQ(error.code, FAILED);
        EXPECT_EQ(error.message, "it failed");
        EXPECT_EQ(steps.folder,
                  (std::map<std::string, std::string>{{"gen_script-1.txt", "earlier\n"}}));
        EXPECT_EQ(read_back, "");
        // No step after the failed one but letting go of the new file.
        std::vector<std::string> expected(ALL_STEPS.begin(),
                                          ALL_STEPS.begin() + static_cast<long>(failing) + 1);
        expected.emplace_back("finish");
        EXPECT_EQ(steps.steps, expected);
    }
}

}  // namespace
