// Holds a file open for reading for a while, as another program reading the
// script would: sharing only reading, or (with "delete") its deletion too,
// as a program that lets others replace the file does.
// Usage: hold_file PATH MS [delete]. Writes "held" once the file is open.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4)
        return 2;
    DWORD sharing = FILE_SHARE_READ;
    if (argc == 4 && std::strcmp(argv[3], "delete") == 0)
        sharing |= FILE_SHARE_DELETE;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("held");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atol(argv[2])));
    CloseHandle(file);
    return 0;
}
