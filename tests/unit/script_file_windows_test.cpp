// Which rename the Windows steps ask for first, and when they fall back:
// Wine waits for any holder of the earlier file either way, so only this
// seam tells the two apart.
#include <gtest/gtest.h>

#include <vector>

#include "script_file_windows.h"

namespace {

TEST(WindowsRename, TheOneThatReplacesAnOpenFileComesFirst)
{
    // (what the first rename says, the renames asked for, the result)
    struct Case {
        DWORD first;
        std::vector<bool> asked;
        DWORD result;
    };
    const Case cases[] = {
        {ERROR_SUCCESS, {true}, ERROR_SUCCESS},
        {ERROR_ACCESS_DENIED, {true}, ERROR_ACCESS_DENIED},  // held: waited for, not fallen back
        {ERROR_NOT_SUPPORTED, {true, false}, ERROR_SUCCESS},
        {ERROR_INVALID_PARAMETER, {true, false}, ERROR_SUCCESS},
        {ERROR_INVALID_FUNCTION, {true, false}, ERROR_SUCCESS},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.first);
        std::vector<bool> asked;
        DWORD result = rename_in_turn([&](bool posix) {
            asked.push_back(posix);
            return posix ? one.first : ERROR_SUCCESS;
        });
        EXPECT_EQ(asked, one.asked);
        EXPECT_EQ(result, one.result);
    }
}

}  // namespace
