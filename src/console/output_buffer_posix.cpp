/*
 * Writes a whole buffer to a descriptor, stopping at the first error other than an interruption.
 */
#include <unistd.h>

#include <cerrno>

#include "console/output_buffer.h"

bool write_native(NativeFile file, const char* data, std::size_t size, int& error)
{
    int fd = static_cast<int>(file);
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
