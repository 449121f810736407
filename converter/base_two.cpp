#include "converter/base_two.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

constexpr const char* header_text = "In base two, that is...";

constexpr std::array<std::int32_t, 12> weights{2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1};

}  // namespace

void print_base_two(std::int32_t number, std::ostream& out)
{
    std::array<int, weights.size()> digit_flags{};
    std::int32_t remainder = number;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (remainder - weights[i] >= 0) {
            remainder -= weights[i];
            digit_flags[i] = 1;
        }
    }

    // Each flag is the single character 0 or 1; the line goes to the stream
    // in one insertion, not twelve.
    std::array<char, weights.size()> digit_line{};
    for (std::size_t i = 0; i < weights.size(); ++i) {
        digit_line[i] = digit_flags[i] == 1 ? '1' : '0';
    }
    out << header_text << std::endl;
    out << std::string_view(digit_line.data(), digit_line.size());
    out << std::endl << std::endl;
}
