#pragma once

#include <cstdint>
#include <iostream>

// Writes the header line, the twelve base-two digits of `number` (0..4095,
// checked by the caller) and an empty line.
void print_base_two(std::int32_t number, std::ostream& out = std::cout);
