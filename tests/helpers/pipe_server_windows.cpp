// A named pipe that a client may open as if it were a file: it serves one
// client for a while. Usage: pipe_server \\.\pipe\NAME MS. Writes "listening"
// once the pipe is there.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    HANDLE pipe = CreateNamedPipeA(argv[1], PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                   4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("listening");
    std::fflush(stdout);
    ConnectNamedPipe(pipe, nullptr);
    Sleep(static_cast<DWORD>(std::atol(argv[2])));
    CloseHandle(pipe);
    return 0;
}
