#include "converter/out_of_memory.hpp"
#include "converter/prompt_loop.hpp"

#include <cstdio>
#include <cstdlib>
#include <ios>
#include <iostream>
#include <new>

#ifdef _WIN32
#include "platform/console_input.hpp"

#include <fcntl.h>
#include <io.h>
#elif defined(__EMSCRIPTEN__)
#include "platform/browser_streams.hpp"
#endif

namespace {

#ifdef __EMSCRIPTEN__
// In a web page, or under node: the streams of the page or of node, which
// write every byte at once.
std::ostream& standard_output()
{
    static browser_output written(1);
    static std::ostream output(&written);
    return output;
}

std::ostream& standard_error()
{
    static browser_output written(2);
    static std::ostream errors(&written);
    return errors;
}
#else
std::ostream& standard_output()
{
    return std::cout;
}

std::ostream& standard_error()
{
    return std::cerr;
}
#endif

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

// A console is read as the characters typed; files and pipes as bytes.
std::istream& standard_input()
{
    console_input* const console = console_input::of_standard_input();
    if (console == nullptr) {
        return std::cin;
    }
    static std::istream typed(console);
    return typed;
}

// What is left of a typed line would be the shell's next command.
void leave_nothing_typed()
{
    console_input* const console = console_input::of_standard_input();
    if (console != nullptr) {
        console->drop_rest_of_line();
    }
}
#elif defined(__EMSCRIPTEN__)
constexpr bool ctrl_z_ends_input = false;

void read_input_as_bytes() {}

std::istream& standard_input()
{
    static browser_input typed(standard_error());
    static std::istream input(&typed);
    return input;
}

// The page hands over whole lines: nothing typed is left over.
void leave_nothing_typed() {}
#else
constexpr bool ctrl_z_ends_input = false;

void read_input_as_bytes() {}

std::istream& standard_input()
{
    return std::cin;
}

// A terminal hands over whole lines: nothing typed is left over.
void leave_nothing_typed() {}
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
    const int status =
        run_prompt_loop(standard_input(), standard_output(), standard_error(), ctrl_z_ends_input);
    leave_nothing_typed();
    // Exit, not return: once a read has waited in a web page (Asyncify),
    // what main returns is lost, and exit hands the status on.
    std::exit(status);
}
