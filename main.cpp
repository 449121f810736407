#include "converter/out_of_memory.hpp"
#include "converter/prompt_loop.hpp"

#include <cstdio>
#include <ios>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

#ifdef _WIN32
// Windows' text mode would turn a 0D 0A pair into 0A and end the input at
// any 1A byte, even where those bytes are halves of UTF-16 characters. The
// input is read as the bytes it is, and Ctrl-Z, which users there end
// their input with, is found after decoding. Output stays a text stream:
// Windows writes its line feeds as CR LF.
constexpr bool ctrl_z_ends_input = true;

void read_input_as_bytes()
{
    // With no standard input at all there is nothing to set, and the first
    // read reports it.
    const int input = _fileno(stdin);
    if (input >= 0) {
        (void)_setmode(input, _O_BINARY);
    }
}
#else
constexpr bool ctrl_z_ends_input = false;

void read_input_as_bytes() {}
#endif

}  // namespace

int main()
{
    std::set_new_handler(end_out_of_memory);
    read_input_as_bytes();
    // The dialogue uses the C++ streams alone. Apart from C's stdio they keep
    // buffers of their own, read in blocks and tell a read error from the
    // end of input.
    std::ios_base::sync_with_stdio(false);
    return run_prompt_loop(std::cin, std::cout, std::cerr, ctrl_z_ends_input);
}
