#include "converter/out_of_memory.hpp"

#include <cstdio>
#include <cstdlib>

// Memory can run out while the C++ streams are being set up, so the line
// goes by C's unbuffered stderr, which needs neither a stream buffer nor
// memory, and the run ends without flushing the C++ streams.
void end_out_of_memory()
{
    // Should even this line fail, the status still tells. Where the
    // release's _FORTIFY_SOURCE is on, fprintf is its checked form, the one
    // call in base2 that fortification reaches.
    (void)std::fprintf(stderr, "base2: %s\n", "out of memory");
    std::_Exit(1);
}
