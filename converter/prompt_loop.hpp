#pragma once

#include <iostream>

// Holds the whole dialogue: prompts, reads numbers until -1 or the end of
// input, and answers each. A Ctrl-Z character ends the input too where
// `ctrl_z_ends_input` says so, as Windows users expect. Returns the exit
// status: 0, or 1 when the output cannot be written or the input cannot be
// read, which `err` then names.
int run_prompt_loop(std::istream& in = std::cin, std::ostream& out = std::cout,
                    std::ostream& err = std::cerr, bool ctrl_z_ends_input = false);

// Says on `err`, as the dialogue says it, that standard input cannot be
// read, and returns the exit status for it: for a platform's input that
// ends the run itself.
int report_unreadable_input(std::ostream& err);
