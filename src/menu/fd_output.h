// A buffered output stream buffer over a file descriptor. Bytes are kept until
// the buffer is full or the stream is flushed, then written in one piece.
#pragma once

#include <cstddef>
#include <streambuf>
#include <vector>

class FdOutput : public std::streambuf {
public:
    explicit FdOutput(int fd = -1, std::size_t capacity = 1 << 16);
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;
    ~FdOutput() override;

    void attach(int fd) { fd_ = fd; }
    int fd() const { return fd_; }
    // errno of the first failed write, or 0.
    int error() const { return error_; }
    // How many write calls have been made; a frame should cost one.
    std::size_t writes() const { return writes_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool drain();
    bool write_all(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::size_t writes_ = 0;
    std::vector<char> buffer_;
};
