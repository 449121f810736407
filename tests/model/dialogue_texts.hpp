#pragma once

#include <string>

// The dialogue's texts as users see them, which the tests pin byte for byte.
namespace texts {

inline const std::string prompt = "Input a number such that 0 <= n < 4096 (-1 to quit): ";
inline const std::string echo = "\nYou entered: ";
inline const std::string farewell = "Program terminated!";
inline const std::string negative = "No negative numbers, please!\n\n";
inline const std::string too_large = "Please do not exceed an input of 4095!\n\n";
inline const std::string not_a_number = "\nPlease enter a whole number!\n\n";
inline const std::string header = "In base two, that is...\n";

}  // namespace texts
