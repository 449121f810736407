#include "converter/read_number.hpp"

#include "converter/out_of_memory.hpp"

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
// last digit is given back for the next read. A string holds a limited
// count of characters, 2^30 - 1 on a 32-bit system, and a number's digits,
// with the minus sign where one comes, may need all of them: past that,
// memory has run out as surely as when none can be had.
void take_digits(std::istream& in, int first, bool negative, std::string& digits)
{
    digits.clear();
    const std::string::size_type longest = digits.max_size() - (negative ? 1 : 0);
    int c = first;
    for (; is_digit(c); c = in.get()) {
        if (c != '0' || !digits.empty()) {
            if (digits.size() == longest) {
                end_out_of_memory();
            }
            digits.push_back(static_cast<char>(c));
        }
    }
    if (c != end_of_input) {
        in.unget();
    }
    // Appended, not assigned: GCC 12 with _GLIBCXX_ASSERTIONS reports a false
    // overlap (-Wrestrict) for the assignment of a literal.
    if (digits.empty()) {
        digits.push_back('0');
    }
}

}  // namespace

read_outcome read_number(std::istream& in, std::string& decimal)
{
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

    take_digits(in, first_digit, first == '-', decimal);
    if (in.bad()) {
        return read_outcome::read_error;
    }
    if (first == '-' && decimal != "0") {
        decimal.insert(0, 1, '-');
    }
    return read_outcome::number;
}
