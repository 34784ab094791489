// Which rename the Windows steps ask for first, and when they fall back:
// Wine waits for any holder of the earlier file either way, so only this
// seam tells the two apart.
#include <gtest/gtest.h>

#include <cstdint>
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

TEST(WindowsRename, ThePosixRenameReplacesWithPosixSemantics)
{
    EXPECT_EQ(rename_flags(true), static_cast<DWORD>(FILE_RENAME_FLAG_REPLACE_IF_EXISTS |
                                                     FILE_RENAME_FLAG_POSIX_SEMANTICS));
    EXPECT_EQ(rename_flags(false), static_cast<DWORD>(TRUE));  // ReplaceIfExists
}

TEST(WindowsAttributes, TheEarlierFilesOwnAreKept)
{
    // (the earlier file's attributes, the new file's)
    const std::pair<DWORD, DWORD> cases[] = {
        {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE,
         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE},
        // Read-only would keep the program from writing it next time; the
        // rest belong to the file it was, not the content.
        {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_NORMAL},
        {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
        {FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
    };
    for (auto [earlier, kept] : cases)
        EXPECT_EQ(attributes_kept(earlier), kept) << earlier;
}

TEST(WindowsRoom, AVolumeThatCountsNoBytesSetsNoBound)
{
    // (free bytes, total bytes, the room)
    struct Case {
        std::uint64_t free;
        std::uint64_t total;
        std::uint64_t room;
    };
    const Case cases[] = {
        {0, 0, UINT64_MAX},  // a ramfs under Wine: nothing counted, nothing full
        {0, 4096, 0},        // a full volume is full
        {100, 4096, 100},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.total);
        EXPECT_EQ(free_room(one.free, one.total), one.room);
    }
}

}  // namespace
