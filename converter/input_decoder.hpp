#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

// Input as the dialogue reads it: the bytes as they come, but for a
// byte-order mark at the very start. A UTF-8 mark is dropped. After a
// UTF-16 mark, FF FE (little-endian) or FE FF (big-endian), the rest is
// read as UTF-16 of that byte order, one character for each code unit: a
// unit below 0x80 is that character, any other unit, and an odd last byte,
// a character that no number or white space holds. Where Ctrl-Z ends the
// input, as it does on Windows, the input ends at the Ctrl-Z character
// (U+001A) as decoded: the byte 1A, or the UTF-16 unit 001A, but never a 1A
// byte that is half of another unit. Characters read can be given back one
// at a time, whatever their width in the source.
class input_decoder : public std::streambuf {
public:
    enum class encoding { not_yet_known, bytes, utf16_little_endian, utf16_big_endian };

    input_decoder(std::streambuf& source, bool ctrl_z_ends_input)
        : source_(source), ctrl_z_ends_input_(ctrl_z_ends_input)
    {
    }

protected:
    int_type underflow() override;

private:
    std::size_t take_available(std::size_t at);
    std::size_t take_byte_order_mark();
    std::size_t decode_utf16();
    std::size_t before_ctrl_z(const char* text, std::size_t count);

    std::streambuf& source_;
    bool ctrl_z_ends_input_;
    encoding encoding_ = encoding::not_yet_known;
    bool source_ended_ = false;
    // held_ follows raw_ with no padding between them, so that a read past
    // the end of raw_ cannot pass unseen: it spoils the count of what is held.
    alignas(std::size_t) std::array<char, 4096> raw_{};
    std::size_t held_ = 0;           // bytes of raw_ read but not yet decoded
    std::array<char, 2048> text_{};  // UTF-16 decoded: a character for two bytes of raw_
};
