#pragma once

#include <cstddef>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// Output that remembers what arrived between flushes: each piece is what one
// write to the console would carry.
class flush_recorder : public std::stringbuf {
public:
    const std::vector<std::string>& pieces() const { return flushed_; }
    std::string unflushed() const { return str().substr(flushed_length_); }

protected:
    int sync() override;

private:
    std::vector<std::string> flushed_;
    std::size_t flushed_length_ = 0;
};

// Output that takes `capacity` characters and then fails, like a full disk.
class failing_output : public std::streambuf {
public:
    explicit failing_output(std::size_t capacity) : capacity_(capacity) {}
    const std::string& written() const { return written_; }

protected:
    int_type overflow(int_type c) override;

private:
    std::size_t capacity_;
    std::string written_;
};

// Input that yields `text` and then fails as a file read fails.
class failing_input : public std::streambuf {
public:
    explicit failing_input(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override;

private:
    std::string text_;
    bool delivered_ = false;
};

// Input that hands over one character at a time and calls `before_read`
// each time it has to wait for more, as a console would.
class slow_input : public std::streambuf {
public:
    slow_input(std::string text, std::function<void()> before_read)
        : text_(std::move(text)), before_read_(std::move(before_read))
    {
    }

protected:
    int_type underflow() override;

private:
    std::string text_;
    std::size_t next_ = 0;
    std::function<void()> before_read_;
};
