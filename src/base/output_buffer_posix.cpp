/*
 * Writes whole blocks to a descriptor, and can move standard output aside so that questions go to
 * standard error while the script keeps a descriptor of its own.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "base/output_buffer.h"
#include "base/plain_output.h"

namespace {

// Waits until `fd` takes more: a descriptor set not to block (by whoever
// shares it) says "try again" rather than waiting itself.
void wait_writable(int fd)
{
    struct pollfd request = {fd, POLLOUT, 0};
    while (poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool write_native(NativeFile file, const char* data, std::size_t size, int& error)
{
    int fd = static_cast<int>(file);
    while (size > 0) {
        // A write may take fewer bytes than asked, so the loop goes on with the rest; one broken
        // off by a signal is tried again.
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                wait_writable(fd);
                continue;
            }
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

const bool TEXT_ENDS_LINES_CRLF = false;

OutputBuffer& standard_output()
{
    static OutputBuffer buffer(STDOUT_FILENO);
    return buffer;
}

bool plain_output_is_terminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool questions_may_go_to_standard_error()
{
    return isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1;
}

NativeFile questions_to_standard_error()
{
    // The copy comes first, since dup2 then puts standard error over descriptor 1. If no copy can
    // be made, nothing is moved.
    int script = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (script >= 0)
        dup2(STDERR_FILENO, STDOUT_FILENO);
    return script >= 0 ? script : STDOUT_FILENO;
}

// With SIGPIPE ignored, writing to a pipe nobody reads fails with EPIPE rather than ending the
// process.
void prepare_plain_output()
{
    (void)signal(SIGPIPE, SIG_IGN);
}
