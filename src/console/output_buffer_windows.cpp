/*
 * Writes a whole buffer to a Windows handle, stopping at the first failure.
 */
#include <windows.h>

#include "console/output_buffer.h"

bool write_native(NativeFile file, const char* data, std::size_t size, int& error)
{
    HANDLE handle = reinterpret_cast<HANDLE>(file);
    while (size > 0) {
        // WriteFile counts in 32 bits, so 3 GiB is offered in pieces of 1 GiB.
        DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle, data, piece, &written, nullptr)) {
            error = static_cast<int>(GetLastError());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}
