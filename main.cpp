#include "converter/prompt_loop.hpp"

#include <cstdio>
#include <cstdlib>
#include <ios>
#include <new>

namespace {

// A number's digits are kept in memory. When no more can be had the run
// ends as it does when output cannot be written: one line and status 1,
// not an abort. Memory can run out while the C++ streams are being set up,
// so the line goes by C's unbuffered stderr, which needs neither a stream
// buffer nor memory, and the run ends without flushing the C++ streams.
[[noreturn]] void end_out_of_memory()
{
    // Should even this line fail, the status still tells. Where the
    // release's _FORTIFY_SOURCE is on, fprintf is its checked form, the one
    // call in base2 that fortification reaches.
    (void)std::fprintf(stderr, "base2: %s\n", "out of memory");
    std::_Exit(1);
}

}  // namespace

int main()
{
    std::set_new_handler(end_out_of_memory);
    // The dialogue uses the C++ streams alone. Apart from C's stdio they keep
    // buffers of their own, read in blocks and tell a read error from the
    // end of input.
    std::ios_base::sync_with_stdio(false);
    return run_prompt_loop();
}
