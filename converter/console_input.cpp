/*
 * Presents a Windows console as a stream of UTF-16LE bytes. The first underflow hands out only the
 * mark FF FE and does not touch the console; each later one waits in ReadConsoleW and splits the
 * units it got into bytes. The get area lies in bytes_, which must hold two bytes for each element
 * of units_.
 */
#include "converter/console_input.hpp"

#include <cerrno>
#include <cstddef>
#include <ios>
#include <windows.h>

console_input* console_input::of_standard_input()
{
    void* const handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails on files and pipes, which is how they are told from a console.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
        return nullptr;
    }
    static console_input console(handle);
    return &console;
}

console_input::int_type console_input::underflow()
{
    if (!mark_given_) {
        mark_given_ = true;
        bytes_[0] = '\xFF';
        bytes_[1] = '\xFE';
        setg(bytes_.data(), bytes_.data(), bytes_.data() + 2);
        return traits_type::to_int_type(bytes_[0]);
    }
    DWORD read = 0;
    const auto room = static_cast<DWORD>(units_.size());
    if (ReadConsoleW(console_, units_.data(), room, &read, nullptr) == 0) {
        // A stream buffer tells its stream of a failed read as the
        // library's own file buffers do; the stream then reports it bad.
        errno = EIO;
        throw std::ios_base::failure("cannot read the console");
    }
    const std::size_t count = read;
    if (count == 0) {
        return traits_type::eof();
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto unit = static_cast<unsigned>(units_[i]);
        // Low byte first, as the mark promises: U+20AC becomes AC 20.
        bytes_[2 * i] = static_cast<char>(unit & 0xFFU);
        bytes_[2 * i + 1] = static_cast<char>(unit >> 8U);
    }
    setg(bytes_.data(), bytes_.data(), bytes_.data() + 2 * count);
    return traits_type::to_int_type(bytes_[0]);
}
