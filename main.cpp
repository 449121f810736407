#include "converter/prompt_loop.hpp"

#include <ios>

int main()
{
    // The dialogue uses the C++ streams alone. Apart from C's stdio they keep
    // buffers of their own, read in blocks and tell a read error from the
    // end of input.
    std::ios_base::sync_with_stdio(false);
    return run_prompt_loop();
}
