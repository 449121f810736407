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
    std::string flushed() const { return str().substr(0, flushed_length_); }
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

// Input that arrives in `pieces`, as from a pipe written to piece by piece,
// and calls `before_read` each time it has to wait for the next, as a
// console would. Given one text, it hands over one character at a time.
class slow_input : public std::streambuf {
public:
    slow_input(std::vector<std::string> pieces, std::function<void()> before_read)
        : pieces_(std::move(pieces)), before_read_(std::move(before_read))
    {
    }
    slow_input(const std::string& text, std::function<void()> before_read)
        : slow_input(pieces_of(text, 1), std::move(before_read))
    {
    }

    // `text` cut into pieces of `size` characters; the last may be shorter.
    static std::vector<std::string> pieces_of(const std::string& text, std::size_t size);

protected:
    int_type underflow() override;

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
    std::function<void()> before_read_;
};
