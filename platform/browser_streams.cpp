/*
 * Joins C++ streams to base2_read and base2_write: input is taken a block at a time, while output
 * has no put area, so each character or run of text goes straight to the imported function.
 */
#include "platform/browser_streams.hpp"

#include "converter/prompt_loop.hpp"

#include <cerrno>
#include <cstdlib>

// Of web/streams.js: the page's, or node's, standard streams.
extern "C" {
int base2_read(char* buffer, int room);
int base2_write(int stream, const char* text, int count);
}

browser_input::int_type browser_input::underflow()
{
    const int count = base2_read(bytes_.data(), static_cast<int>(bytes_.size()));
    // Below zero is a failed read, zero the end of input.
    if (count < 0) {
        errno = EIO;
        std::exit(report_unreadable_input(errors_));
    }
    if (count == 0) {
        return traits_type::eof();
    }
    setg(bytes_.data(), bytes_.data(), bytes_.data() + count);
    return traits_type::to_int_type(bytes_[0]);
}

browser_output::int_type browser_output::overflow(int_type c)
{
    // An eof argument brings no character to write, so success is reported.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return base2_write(stream_, &byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize browser_output::xsputn(const char* text, std::streamsize count)
{
    // A partial write is reported as 0, so the stream fails.
    return base2_write(stream_, text, static_cast<int>(count)) == count ? count : 0;
}
