#include "converter/read_number.hpp"

#include <istream>

namespace {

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

void skip_white_space(std::istream& in)
{
    while (is_white_space(in.peek())) {
        in.ignore();
    }
}

// Skips a word character by character, so that no word, however long,
// takes memory.
void skip_word(std::istream& in)
{
    for (int c = in.peek(); c != std::istream::traits_type::eof() && !is_white_space(c);
         c = in.peek()) {
        in.ignore();
    }
}

// Leading zeros are dropped as they arrive, so only significant digits
// take memory.
void read_digits(std::istream& in, std::string& digits)
{
    digits.clear();
    for (int c = in.peek(); is_digit(c); c = in.peek()) {
        in.ignore();
        if (c != '0' || !digits.empty()) {
            digits.push_back(static_cast<char>(c));
        }
    }
    if (digits.empty()) {
        digits = "0";
    }
}

}  // namespace

read_outcome read_number(std::istream& in, std::string& decimal)
{
    skip_white_space(in);
    const int first = in.peek();
    if (first == std::istream::traits_type::eof()) {
        return in.bad() ? read_outcome::read_error : read_outcome::end_of_input;
    }

    if (is_sign(first)) {
        in.ignore();
    }
    if (!is_digit(in.peek())) {
        skip_word(in);
        return in.bad() ? read_outcome::read_error : read_outcome::not_a_number;
    }

    read_digits(in, decimal);
    if (in.bad()) {
        return read_outcome::read_error;
    }
    if (first == '-' && decimal != "0") {
        decimal.insert(0, 1, '-');
    }
    return read_outcome::number;
}
