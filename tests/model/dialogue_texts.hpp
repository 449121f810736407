#pragma once

#include "dialogue_texts.h"

#include <string>

// The dialogue's texts as users see them, which the tests pin byte for byte.
namespace texts {

inline const std::string prompt = TEXT_PROMPT;
inline const std::string echo = TEXT_ECHO;
inline const std::string farewell = TEXT_FAREWELL;
inline const std::string negative = TEXT_NEGATIVE;
inline const std::string too_large = TEXT_TOO_LARGE;
inline const std::string not_a_number = TEXT_NOT_A_NUMBER;
inline const std::string header = TEXT_HEADER;

}  // namespace texts
