#include "converter/base_two.hpp"

#include <array>
#include <cstddef>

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

    out << header_text << std::endl;
    for (const int flag : digit_flags) {
        out << flag;
    }
    out << std::endl << std::endl;
}
