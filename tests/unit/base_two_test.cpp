/*
 * Pins the bytes of print_base_two: the header, twelve binary digits and two line ends. A string
 * stream collects them for two comparisons, one with std::bitset over the whole range and one with
 * digits written by hand. The last test uses a recording buffer instead, because a finished string
 * cannot show where flushes fell.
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
        // Twelve bits hold exactly 0 to 4095, and to_string puts the highest bit first: 5 gives
        // 000000000101.
        const std::string digits = std::bitset<12>(static_cast<unsigned long>(number)).to_string();
        ASSERT_EQ(rendered(number), header + digits + "\n\n") << "number " << number;
    }
}

struct digits_case {
    const char* name;
    std::int32_t number;
    const char* digits;
};

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName makes the test's
// name from what it prints.
void PrintTo(const digits_case& c, std::ostream* os)
{
    *os << c.name;
}

class PrintBaseTwoDigits : public testing::TestWithParam<digits_case> {};

TEST_P(PrintBaseTwoDigits, WritesTwelveDigitsMostSignificantFirst)
{
    EXPECT_EQ(rendered(GetParam().number), header + GetParam().digits + "\n\n");
}

const digits_case digits_cases[] = {
    {"number_0", 0, "000000000000"},       {"number_4095", 4095, "111111111111"},
    {"number_2048", 2048, "100000000000"}, {"number_2047", 2047, "011111111111"},
    {"number_1", 1, "000000000001"},       {"number_5", 5, "000000000101"},
    {"number_10", 10, "000000001010"},
};

INSTANTIATE_TEST_SUITE_P(EdgeNumbers, PrintBaseTwoDigits, testing::ValuesIn(digits_cases),
                         testing::PrintToStringParamName());

TEST(PrintBaseTwo, FlushesAfterEachLineEnd)
{
    flush_recorder buffer;
    std::ostream out(&buffer);
    print_base_two(10, out);
    EXPECT_EQ(buffer.pieces(), (std::vector<std::string>{header, "000000001010\n", "\n"}));
    EXPECT_EQ(buffer.unflushed(), "");
}

}  // namespace
