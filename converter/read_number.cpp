#include "converter/read_number.hpp"

#include <array>
#include <cstddef>
#include <istream>

namespace {

constexpr int end_of_input = std::istream::traits_type::eof();

// The C locale's white space, so that "\r\n" line ends are skipped too.
bool is_white_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool is_sign(int c)
{
    return c == '+' || c == '-';
}

// Windows editors begin UTF-8 text with these bytes; they are no part of a
// number.
constexpr std::array<int, 3> byte_order_mark{0xEF, 0xBB, 0xBF};

enum class mark { absent, whole, part };

// Takes the byte-order mark, or as much of it as comes before another byte.
mark take_byte_order_mark(std::istream& in)
{
    for (std::size_t i = 0; i < byte_order_mark.size(); ++i) {
        if (in.peek() != byte_order_mark[i]) {
            return i == 0 ? mark::absent : mark::part;
        }
        in.get();
    }
    return mark::whole;
}

// Takes characters up to the first that is not white space, and returns it.
int take_first_after_white_space(std::istream& in)
{
    int c = in.get();
    while (is_white_space(c)) {
        c = in.get();
    }
    return c;
}

// Takes the rest of a word character by character, so that no word, however
// long, takes memory.
void skip_word(std::istream& in)
{
    int c = in.get();
    while (c != end_of_input && !is_white_space(c)) {
        c = in.get();
    }
}

// Takes the digits from `first` on; leading zeros are dropped as they
// arrive, so only significant digits take memory. The character after the
// last digit is given back for the next read.
void take_digits(std::istream& in, int first, std::string& digits)
{
    digits.clear();
    int c = first;
    for (; is_digit(c); c = in.get()) {
        if (c != '0' || !digits.empty()) {
            digits.push_back(static_cast<char>(c));
        }
    }
    if (c != end_of_input) {
        in.unget();
    }
    if (digits.empty()) {
        digits = "0";
    }
}

read_outcome read_untied(std::istream& in, std::string& decimal, bool at_start_of_input)
{
    // A mark cut short begins a word like any other byte that is not part
    // of a number.
    if (at_start_of_input && take_byte_order_mark(in) == mark::part) {
        skip_word(in);
        return in.bad() ? read_outcome::read_error : read_outcome::not_a_number;
    }

    const int first = take_first_after_white_space(in);
    if (first == end_of_input) {
        return in.bad() ? read_outcome::read_error : read_outcome::end_of_input;
    }

    const int first_digit = is_sign(first) ? in.get() : first;
    if (!is_digit(first_digit)) {
        if (first_digit != end_of_input && !is_white_space(first_digit)) {
            skip_word(in);
        }
        return in.bad() ? read_outcome::read_error : read_outcome::not_a_number;
    }

    take_digits(in, first_digit, decimal);
    if (in.bad()) {
        return read_outcome::read_error;
    }
    if (first == '-' && decimal != "0") {
        decimal.insert(0, 1, '-');
    }
    return read_outcome::number;
}

}  // namespace

read_outcome read_number(std::istream& in, std::string& decimal, bool at_start_of_input)
{
    // The prompt loop flushes, and checks, the output before every read;
    // tied, the stream would flush it again at every character taken.
    std::ostream* const tied = in.tie(nullptr);
    const read_outcome outcome = read_untied(in, decimal, at_start_of_input);
    in.tie(tied);
    return outcome;
}
