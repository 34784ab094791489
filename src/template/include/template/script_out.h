// The stream the script templates write to: text and whole numbers go
// straight into a stream buffer, without the formatting machinery of
// std::ostream, since a script may have millions of rows.
#pragma once

#include <charconv>
#include <cstring>
#include <streambuf>
#include <string>

class ScriptOut {
public:
    explicit ScriptOut(std::streambuf& sink) : sink_(sink) {}

    ScriptOut& operator<<(const char* text) { return append(text, std::strlen(text)); }
    ScriptOut& operator<<(const std::string& text) { return append(text.data(), text.size()); }
    ScriptOut& operator<<(char c) { return append(&c, 1); }
    ScriptOut& operator<<(int number) { return *this << static_cast<long long>(number); }
    ScriptOut& operator<<(long long number)
    {
        char digits[24];
        std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
        return append(digits, static_cast<std::size_t>(end.ptr - digits));
    }

    // False once the buffer has refused bytes (the file is full, say).
    explicit operator bool() const { return !failed_; }

private:
    ScriptOut& append(const char* data, std::size_t size)
    {
        if (!failed_ && sink_.sputn(data, static_cast<std::streamsize>(size)) !=
                            static_cast<std::streamsize>(size))
            failed_ = true;
        return *this;
    }

    std::streambuf& sink_;
    bool failed_ = false;
};
