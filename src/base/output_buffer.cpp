#include "base/output_buffer.h"

#include <cstring>

OutputBuffer::OutputBuffer(NativeFile file, std::size_t capacity, bool crlf)
    : file_(file), crlf_(crlf), capacity_(capacity),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity))
{
}

OutputBuffer::~OutputBuffer()
{
    drain();
}

bool OutputBuffer::write_out(const char* data, std::size_t size)
{
    if (error_ != 0)
        return false;
    ++writes_;
    return write_native(file_, data, size, error_);
}

bool OutputBuffer::drain()
{
    std::size_t pending = used_;
    // Emptied even if the write fails, so that the destructor does not send the same bytes again.
    used_ = 0;
    if (pending == 0)
        return error_ == 0;
    return write_out(buffer_.get(), pending);
}

// Copies into the buffer, draining it whenever it is full; a piece larger
// than the whole buffer goes straight out.
bool OutputBuffer::put_bytes(const char* data, std::size_t size)
{
    if (used_ == 0 && size >= capacity_)  // a whole buffer's worth: no copy on the way
        return write_out(data, size);
    if (size > capacity_ - used_) {
        if (!drain())
            return false;
        if (size >= capacity_)
            return write_out(data, size);
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    return true;
}

// Text "a\nb" goes out as "a\r\nb". A '\r' already there is kept, so lines ending in CR LF would
// get CR CR LF.
bool OutputBuffer::put_crlf(const char* data, std::size_t size)
{
    while (size > 0) {
        const void* found = std::memchr(data, '\n', size);
        std::size_t line =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
        if (!put_bytes(data, line))
            return false;
        if (found == nullptr)
            return true;
        if (!put_bytes("\r\n", 2))
            return false;
        data += line + 1;
        size -= line + 1;
    }
    return true;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return drain() ? traits_type::not_eof(ch) : traits_type::eof();
    char c = traits_type::to_char_type(ch);
    if (!(crlf_ ? put_crlf(&c, 1) : put_bytes(&c, 1)))
        return traits_type::eof();
    return ch;
}

std::streamsize OutputBuffer::xsputn(const char* data, std::streamsize count)
{
    std::size_t size = static_cast<std::size_t>(count);
    bool done = crlf_ ? put_crlf(data, size) : put_bytes(data, size);
    // A failure counts as nothing taken, though some bytes may have gone out already.
    return done ? count : 0;
}

int OutputBuffer::sync()
{
    return drain() ? 0 : -1;
}
