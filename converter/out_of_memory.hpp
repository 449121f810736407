#pragma once

// Ends the run as it ends when output cannot be written: one line on
// standard error, `base2: out of memory`, and status 1, never an abort.
// It needs neither memory nor the C++ streams, so it serves as the new
// handler, and wherever a number's digits can be held no longer.
[[noreturn]] void end_out_of_memory();
