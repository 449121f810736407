/*
 * Stream buffers that record flushes, fail on cue or deliver input in steps. The input ones point
 * the get area at strings they own, so underflow runs again only once that text is used up. The
 * failing output sets no put area, so every character goes through overflow.
 */
#include "test_streams.hpp"

#include <stdexcept>

int flush_recorder::sync()
{
    const std::string text = str();
    // A flush with nothing new adds no piece; "ab", flush, "c", flush gives "ab" and "c".
    if (text.size() > flushed_length_) {
        flushed_.push_back(text.substr(flushed_length_));
        flushed_length_ = text.size();
    }
    return 0;
}

failing_output::int_type failing_output::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    if (written_.size() == capacity_) {
        return traits_type::eof();
    }
    written_.push_back(traits_type::to_char_type(c));
    return c;
}

failing_input::int_type failing_input::underflow()
{
    if (!delivered_) {
        delivered_ = true;
        setg(text_.data(), text_.data(), text_.data() + text_.size());
        // Empty text has no first character to return, so the first read already throws.
        if (!text_.empty()) {
            return traits_type::to_int_type(text_.front());
        }
    }
    // The standard library's file buffers report a failed read this way.
    throw std::runtime_error("read failed");
}

std::vector<std::string> slow_input::pieces_of(const std::string& text, std::size_t size)
{
    std::vector<std::string> pieces;
    // Needs a size of at least 1 to advance; "abcde" by 2 gives "ab", "cd", "e".
    for (std::size_t at = 0; at < text.size(); at += size) {
        pieces.push_back(text.substr(at, size));
    }
    return pieces;
}

slow_input::int_type slow_input::underflow()
{
    // Runs before the end check, so the read that finds the end calls it too.
    before_read_();
    if (next_ == pieces_.size()) {
        return traits_type::eof();
    }
    std::string& piece = pieces_[next_++];
    setg(piece.data(), piece.data(), piece.data() + piece.size());
    return traits_type::to_int_type(piece.front());
}
