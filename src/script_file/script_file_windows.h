// The Windows steps' choice of rename, apart from the console calls, so
// that a test can see which it asks for first.
#pragma once

#include <windows.h>

#include <functional>

// Renames with `rename`: first the rename that replaces a file another
// program holds open sharing its deletion (`posix`, Windows 10 1607 and
// later), then, on a system without it, the older one. Its result.
DWORD rename_in_turn(const std::function<DWORD(bool posix)>& rename);
