// The stream the script templates write to: text and whole numbers gather in
// a buffer of its own, copied inline, and go to the stream buffer in whole
// blocks of CAPACITY bytes (the last one shorter), which a file's buffer of
// at most that size passes straight on. No formatting machinery of
// std::ostream: a script may have millions of rows.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string>

class ScriptOut {
public:
    static constexpr std::size_t DIGITS_ROOM = 24;  // a long long's sign and digits

    explicit ScriptOut(std::streambuf& sink) : sink_(sink), buffer_(new char[CAPACITY]) {}
    ~ScriptOut() { flush(); }
    ScriptOut(const ScriptOut&) = delete;
    ScriptOut& operator=(const ScriptOut&) = delete;

    ScriptOut& operator<<(const char* text) { return append(text, std::strlen(text)); }
    ScriptOut& operator<<(const std::string& text) { return append(text.data(), text.size()); }
    ScriptOut& write(const char* data, std::size_t size) { return append(data, size); }
    // The same for a few bytes, `size` of the DIGITS_ROOM that `data` holds:
    // copied whole, a copy of known length, where the buffer has room.
    ScriptOut& write_short(const char (&data)[DIGITS_ROOM], std::size_t size)
    {
        if (CAPACITY - used_ < DIGITS_ROOM)
            return append(data, size);
        std::memcpy(buffer_.get() + used_, data, DIGITS_ROOM);
        used_ += size;
        return *this;
    }
    ScriptOut& operator<<(char c) { return append(&c, 1); }
    ScriptOut& operator<<(int number) { return *this << static_cast<long long>(number); }
    ScriptOut& operator<<(long long number)
    {
        char digits[DIGITS_ROOM];
        std::to_chars_result end = std::to_chars(digits, digits + DIGITS_ROOM, number);
        return append(digits, static_cast<std::size_t>(end.ptr - digits));
    }

    // What is gathered, handed to the stream buffer: rendering does it at
    // its end, so that the stream buffer then holds the whole script.
    void flush()
    {
        if (used_ > 0 && !failed_ &&
            sink_.sputn(buffer_.get(), static_cast<std::streamsize>(used_)) !=
                static_cast<std::streamsize>(used_))
            failed_ = true;
        used_ = 0;
    }

    // False once the stream buffer has refused bytes (the file is full,
    // say): at most a buffer's worth is gathered past that.
    explicit operator bool() const { return !failed_; }

private:
    static constexpr std::size_t CAPACITY = 1 << 17;

    ScriptOut& append(const char* data, std::size_t size)
    {
        if (size > CAPACITY - used_)
            return append_long(data, size);
        std::memcpy(buffer_.get() + used_, data, size);
        used_ += size;
        return *this;
    }

    // Fills the block, hands it on whole, and goes on with the rest.
    ScriptOut& append_long(const char* data, std::size_t size)
    {
        while (size > CAPACITY - used_) {
            std::size_t part = CAPACITY - used_;
            std::memcpy(buffer_.get() + used_, data, part);
            used_ = CAPACITY;
            flush();
            data += part;
            size -= part;
        }
        std::memcpy(buffer_.get() + used_, data, size);
        used_ += size;
        return *this;
    }

    std::streambuf& sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};
