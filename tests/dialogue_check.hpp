#pragma once

#include <string>

// Checks that `output` is one whole dialogue: cycles of the known forms
// (prompt, then an echo with its answer, or the complaint about a word),
// each answer right for the number echoed, and the farewell last.
// Returns what is wrong and where, or an empty string when all is well.
std::string dialogue_fault(const std::string& output);
