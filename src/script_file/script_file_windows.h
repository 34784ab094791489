// The Windows steps' choices, apart from the system's calls, so that a test
// can see them: which rename they ask for first, with which flags, and the
// attributes the new file takes from the earlier one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

// Renames with `rename`: first the rename that replaces a file another
// program holds open sharing its deletion (`posix`, Windows 10 1607 and
// later), then, on a system without it, the older one. Its result.
DWORD rename_in_turn(const std::function<DWORD(bool posix)>& rename);

// The flags of the rename (`posix`: replace the target, even one held open
// sharing its deletion, as POSIX renames do), or TRUE, the older rename's
// ReplaceIfExists.
DWORD rename_flags(bool posix);

// The attributes the new file takes from the earlier file's `earlier`:
// hidden, system, archive and not content-indexed; normal when none.
DWORD attributes_kept(DWORD earlier);

// How many bytes a volume with `free_bytes` of `total_bytes` free takes: a
// volume that counts no bytes at all (a RAM disk served from a POSIX ramfs
// under Wine, some network shares) sets no bound.
std::uint64_t free_room(std::uint64_t free_bytes, std::uint64_t total_bytes);
