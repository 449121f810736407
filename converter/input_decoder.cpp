#include "converter/input_decoder.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// Stands for every character beyond ASCII: it is not white space, a sign or
// a digit, so it belongs to a word that is not a number.
constexpr char other_character = '\x80';

constexpr char ctrl_z = '\x1A';

struct byte_order_mark {
    std::string_view bytes;
    input_decoder::encoding encoding;
};

constexpr std::array<byte_order_mark, 3> marks{{
    {"\xEF\xBB\xBF", input_decoder::encoding::bytes},
    {"\xFF\xFE", input_decoder::encoding::utf16_little_endian},
    {"\xFE\xFF", input_decoder::encoding::utf16_big_endian},
}};

}  // namespace

// Takes what the source holds at once into raw_ from `at` on; at least one
// byte, unless the input has ended. On a terminal this waits only for the
// line typed, never for a whole block, and once the end has been read it
// does not wait for a second one.
std::size_t input_decoder::take_available(std::size_t at)
{
    if (source_ended_ || traits_type::eq_int_type(source_.sgetc(), traits_type::eof())) {
        source_ended_ = true;
        return 0;
    }
    const auto room = static_cast<std::streamsize>(raw_.size() - at);
    const std::streamsize count = std::clamp<std::streamsize>(source_.in_avail(), 1, room);
    return static_cast<std::size_t>(source_.sgetn(raw_.data() + at, count));
}

// Reads until the first bytes show whether a mark begins the input, and
// returns the length of the mark found, 0 for none.
std::size_t input_decoder::take_byte_order_mark()
{
    encoding_ = encoding::bytes;
    while (true) {
        const std::string_view start(raw_.data(), held_);
        bool may_be_a_mark = false;
        for (const byte_order_mark& mark : marks) {
            if (start.substr(0, mark.bytes.size()) == mark.bytes) {
                encoding_ = mark.encoding;
                return mark.bytes.size();
            }
            may_be_a_mark = may_be_a_mark || mark.bytes.substr(0, start.size()) == start;
        }
        if (!may_be_a_mark) {
            return 0;
        }
        const std::size_t taken = take_available(held_);
        if (taken == 0) {
            return 0;
        }
        held_ += taken;
    }
}

// Turns the whole code units held in raw_ into text_, and returns how many;
// an odd byte waits for the next.
std::size_t input_decoder::decode_utf16()
{
    while (held_ < 2) {
        const std::size_t taken = take_available(held_);
        if (taken == 0) {
            const std::size_t odd_last_byte = held_;
            held_ = 0;
            text_[0] = other_character;
            return odd_last_byte;
        }
        held_ += taken;
    }
    const bool big_endian = encoding_ == encoding::utf16_big_endian;
    const std::size_t units = held_ / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned first = static_cast<unsigned char>(raw_[2 * i]);
        const unsigned second = static_cast<unsigned char>(raw_[2 * i + 1]);
        const unsigned unit = big_endian ? first << 8U | second : second << 8U | first;
        text_[i] = unit < 0x80 ? static_cast<char>(unit) : other_character;
    }
    if (held_ % 2 != 0) {
        raw_[0] = raw_[held_ - 1];
    }
    held_ %= 2;
    return units;
}

// Where Ctrl-Z ends the input, returns how many of the `count` decoded
// characters come before the first Ctrl-Z, and reads nothing more once one
// has come.
std::size_t input_decoder::before_ctrl_z(const char* text, std::size_t count)
{
    if (!ctrl_z_ends_input_) {
        return count;
    }
    const char* const found = std::find(text, text + count, ctrl_z);
    if (found != text + count) {
        source_ended_ = true;
        held_ = 0;
    }
    return static_cast<std::size_t>(found - text);
}

input_decoder::int_type input_decoder::underflow()
{
    if (encoding_ == encoding::not_yet_known) {
        // What follows the mark is read as the rest is; the two can overlap.
        const std::size_t mark_length = take_byte_order_mark();
        held_ -= mark_length;
        std::memmove(raw_.data(), raw_.data() + mark_length, held_);
    }
    char* first = raw_.data();
    std::size_t count = 0;
    if (encoding_ == encoding::bytes) {
        count = held_ != 0 ? std::exchange(held_, 0) : take_available(0);
    } else {
        first = text_.data();
        count = decode_utf16();
    }
    count = before_ctrl_z(first, count);
    if (count == 0) {
        return traits_type::eof();
    }
    setg(first, first, first + count);
    return traits_type::to_int_type(*first);
}
