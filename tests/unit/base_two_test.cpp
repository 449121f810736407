/*
 * Tests print_base_two on its own, without the prompt loop. The text it writes is compared with
 * std::bitset over the whole accepted range and with digits written out by hand for a few numbers,
 * and a flush_recorder shows where it flushes.
 */
#include "converter/base_two.hpp"

#include "dialogue_texts.hpp"
#include "test_streams.hpp"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using texts::header;

std::string rendered(std::int32_t number)
{
    std::ostringstream out;
    print_base_two(number, out);
    return out.str();
}

TEST(PrintBaseTwo, MatchesBitsetForEveryAcceptedNumber)
{
    for (std::int32_t number = 0; number <= 4095; ++number) {
        const std::string digits = std::bitset<12>(static_cast<unsigned long>(number)).to_string();
        // ASSERT ends the test at the first mismatch, so a general fault does not print thousands
        // of messages.
        ASSERT_EQ(rendered(number), header + digits + "\n\n") << "number " << number;
    }
}

struct digits_case {
    std::int32_t number;
    const char* digits;
};

// Lets GoogleTest show the number in place of the raw bytes of the struct.
void PrintTo(const digits_case& c, std::ostream* os)
{
    *os << c.number;
}

class PrintBaseTwoDigits : public testing::TestWithParam<digits_case> {};

TEST_P(PrintBaseTwoDigits, WritesTwelveDigitsMostSignificantFirst)
{
    EXPECT_EQ(rendered(GetParam().number), header + GetParam().digits + "\n\n");
}

// Holds both ends of the range, and the neighbours 2047 and 2048, between which all twelve digits
// change.
INSTANTIATE_TEST_SUITE_P(
    EdgeNumbers, PrintBaseTwoDigits,
    testing::Values(digits_case{0, "000000000000"}, digits_case{4095, "111111111111"},
                    digits_case{2048, "100000000000"}, digits_case{2047, "011111111111"},
                    digits_case{1, "000000000001"}, digits_case{5, "000000000101"},
                    digits_case{10, "000000001010"}),
    [](const testing::TestParamInfo<digits_case>& param_info) {
        return "number_" + std::to_string(param_info.param.number);
    });

TEST(PrintBaseTwo, FlushesAfterEachLineEnd)
{
    flush_recorder buffer;
    std::ostream out(&buffer);
    print_base_two(10, out);
    // The empty line is a piece of its own, because its line end is flushed apart from that of the
    // digits.
    EXPECT_EQ(buffer.pieces(), (std::vector<std::string>{header, "000000001010\n", "\n"}));
    EXPECT_EQ(buffer.unflushed(), "");
}

}  // namespace
