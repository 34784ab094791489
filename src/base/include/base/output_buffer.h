// A buffered output stream buffer over a file of the platform. Bytes are kept
// until the buffer is full or the stream is flushed, then written in one piece.
// It keeps no put area of the stream's, so every byte, a single line feed
// too, passes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>

// A file of the platform: a descriptor on POSIX systems, a HANDLE on Windows.
using NativeFile = std::intptr_t;

// Writes all of `data` to `file`; on failure returns false and sets `error`
// to the platform's error code. One source file per platform defines it.
bool write_native(NativeFile file, const char* data, std::size_t size, int& error);

// The platform's text ends its lines with carriage return and line feed
// (Windows), not line feed alone.
extern const bool TEXT_ENDS_LINES_CRLF;

class OutputBuffer : public std::streambuf {
public:
    // With `crlf`, each line feed is written as carriage return and line feed.
    explicit OutputBuffer(NativeFile file, std::size_t capacity = 1 << 16, bool crlf = false);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer() override;

    // The platform's code of the first failed write, or 0.
    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool drain();
    bool write_out(const char* data, std::size_t size);
    bool put_bytes(const char* data, std::size_t size);
    bool put_crlf(const char* data, std::size_t size);

    NativeFile file_;
    bool crlf_;
    std::size_t used_ = 0;  // bytes waiting in buffer_
    int error_ = 0;
    std::size_t writes_ = 0;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;  // left uninitialised: only what is written is read

    friend std::size_t writes_made(const OutputBuffer& buffer);  // for tests
};
