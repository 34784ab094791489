// The room a script file's target has: the file size limit and the free
// space bound how far a script's size is worked out.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <memory>

#include "script_file_steps.h"

namespace {

TEST(ScriptFileRoom, TheFileSizeLimitAndTheFreeSpaceBoundIt)
{
    std::unique_ptr<FileSteps> steps = platform_file_steps({});
    ASSERT_FALSE(steps->resolve_target("room-test.txt"));
    struct statvfs space {};
    ASSERT_EQ(statvfs(".", &space), 0);
    std::uint64_t free_bytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
    std::uint64_t room = steps->room();
    if (space.f_blocks != 0) {
        EXPECT_LE(room, free_bytes);
    }
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit lowered = before;
    lowered.rlim_cur = 12345;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    std::uint64_t limited = steps->room();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_EQ(limited, 12345u);
    steps->finish();
}

}  // namespace
