// Holds a file open for reading, sharing only reading, for a while: as
// another program reading the script would. Usage: hold_file PATH MS.
// Writes "held" once the file is open.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("held");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atol(argv[2])));
    CloseHandle(file);
    return 0;
}
