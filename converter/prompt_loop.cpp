#include "converter/prompt_loop.hpp"

#include "converter/base_two.hpp"
#include "converter/input_decoder.hpp"
#include "converter/read_number.hpp"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr std::int32_t end_marker = -1;
constexpr std::int32_t largest_accepted = 4095;

constexpr const char* prompt_text = "Input a number such that 0 <= n < 4096 (-1 to quit): ";
constexpr const char* echo_text = "\nYou entered: ";
constexpr const char* farewell_text = "Program terminated!";
constexpr const char* negative_text = "No negative numbers, please!\n\n";
constexpr const char* too_large_text = "Please do not exceed an input of 4095!\n\n";
constexpr const char* not_a_number_text = "\nPlease enter a whole number!\n\n";

constexpr const char* write_problem = "cannot write to standard output";
constexpr const char* read_problem = "cannot read standard input";

// A number beyond the 32-bit range is held at the limit it passed: the range
// test only asks on which side of 0..4095 it lies.
std::int32_t range_value(const std::string& decimal)
{
    std::int32_t value = 0;
    const auto result = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return decimal.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                      : std::numeric_limits<std::int32_t>::max();
    }
    return value;
}

void answer(std::int32_t number, std::ostream& out)
{
    if (number == end_marker) {
        out << farewell_text;
    } else if (number < end_marker) {
        out << negative_text;
    } else if (number > largest_accepted) {
        out << too_large_text;
    } else {
        print_base_two(number, out);
    }
}

int report_failure(std::ostream& err, const char* problem)
{
    err << "base2: " << problem;
    if (errno != 0) {
        err << ": " << std::strerror(errno);
    }
    err << std::endl;
    return 1;
}

// The farewell has no line end, so only this flush shows whether it arrived.
int finish(std::ostream& out, std::ostream& err)
{
    out.flush();
    return out ? 0 : report_failure(err, write_problem);
}

}  // namespace

int report_unreadable_input(std::ostream& err)
{
    return report_failure(err, read_problem);
}

int run_prompt_loop(std::istream& in, std::ostream& out, std::ostream& err, bool ctrl_z_ends_input)
{
    // Read through the decoder, past `in` and so past its tie: the loop
    // flushes, and checks, the output before every read itself.
    input_decoder decoder(*in.rdbuf(), ctrl_z_ends_input);
    std::istream text(&decoder);
    std::int32_t number = 0;
    std::string decimal;
    while (number != end_marker) {
        out << prompt_text << std::flush;
        // Once output is lost, reading on would only hide it.
        if (!out) {
            return report_failure(err, write_problem);
        }
        switch (read_number(text, decimal)) {
        case read_outcome::number:
            number = range_value(decimal);
            out << echo_text << decimal << std::endl << std::endl;
            answer(number, out);
            break;
        case read_outcome::not_a_number:
            out << not_a_number_text;
            break;
        case read_outcome::end_of_input:
            out << '\n' << farewell_text;
            return finish(out, err);
        case read_outcome::read_error:
            return report_failure(err, read_problem);
        }
    }
    return finish(out, err);
}
