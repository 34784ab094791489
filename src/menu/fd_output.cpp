/*
 * Gathers stream output in one buffer and hands it to a descriptor in large writes. A full buffer,
 * a block longer than the room left, a flush and destruction lead to drain(), which empties the
 * buffer through write_all().
 */
#include "menu/fd_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

FdOutput::FdOutput(int fd, std::size_t capacity) : fd_(fd), buffer_(capacity)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutput::~FdOutput()
{
    drain();
}

bool FdOutput::write_all(const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (error_ == 0)
                error_ = errno;
            return false;
        }
        ++writes_;
        // A write may take only part: of 100 bytes with 60 taken, the next turn offers the last
        // 40.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FdOutput::drain()
{
    std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // Emptied before writing, so bytes a failed write leaves are dropped, not sent again by the
    // next drain.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (pending == 0)
        return error_ == 0;
    return write_all(buffer_.data(), pending);
}

FdOutput::int_type FdOutput::overflow(int_type ch)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

std::streamsize FdOutput::xsputn(const char* data, std::streamsize count)
{
    std::size_t size = static_cast<std::size_t>(count);
    std::size_t room = static_cast<std::size_t>(epptr() - pptr());
    if (size <= room) {
        std::memcpy(pptr(), data, size);
        pbump(static_cast<int>(size));
        return count;
    }
    // Buffered bytes go first to keep the order. With 536 of 65536 free, 600 new bytes wait for
    // this drain and are then copied.
    if (!drain())
        return 0;
    if (size >= buffer_.size())  // too big to buffer: write it straight out
        return write_all(data, size) ? count : 0;
    std::memcpy(pptr(), data, size);
    pbump(static_cast<int>(size));
    return count;
}

int FdOutput::sync()
{
    return drain() ? 0 : -1;
}
