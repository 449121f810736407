#include "platform/console_input.hpp"

#include <cerrno>
#include <cstddef>
#include <ios>
#include <utility>
#include <windows.h>

namespace {

constexpr wchar_t byte_order_mark = L'\xFEFF';

// How long the handler of Ctrl-C waits for the dialogue's read to end, in
// steps of a millisecond: a read of the rest of a line ends at once.
constexpr int waits_for_reading = 200;

// The one console, for the handler, and its reads one at a time: the
// dialogue's, or the handler's.
console_input* the_console = nullptr;
CRITICAL_SECTION reading;

class reading_held {
public:
    reading_held() { EnterCriticalSection(&reading); }
    ~reading_held() { LeaveCriticalSection(&reading); }
    reading_held(const reading_held&) = delete;
    reading_held& operator=(const reading_held&) = delete;
};

// Ctrl-C and Ctrl-Break end a console program at once. The console tells
// a thread of the process's own, through its handlers, while the read they
// interrupt returns with nothing; both end the process here, the same way,
// so that neither races the other into a farewell or a status of success.
// What was typed goes too, as a Linux terminal drops its input at Ctrl-C.
[[noreturn]] void end_as_interrupted()
{
    (void)FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        if (the_console != nullptr) {
            the_console->drop_rest_of_line_when_free();
        }
        end_as_interrupted();
    }
    return FALSE;
}

}  // namespace

console_input::console_input(void* console) : console_(console)
{
    InitializeCriticalSection(&reading);
    the_console = this;
    (void)SetConsoleCtrlHandler(on_console_event, TRUE);
}

console_input* console_input::of_standard_input()
{
    void* const handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
        return nullptr;
    }
    static console_input console(handle);
    return &console;
}

// Reads what the console gives at once into units_, and returns how many
// units came: 0 when the read failed. A console ends a read with nothing
// only for Ctrl-C or Ctrl-Break.
std::size_t console_input::read_units()
{
    DWORD read = 0;
    const auto room = static_cast<DWORD>(units_.size());
    if (ReadConsoleW(console_, units_.data(), room, &read, nullptr) == 0) {
        return 0;
    }
    if (read == 0) {
        end_as_interrupted();
    }
    line_ended_ = units_[read - 1] == L'\n';
    return read;
}

void console_input::drop_rest_of_line()
{
    const reading_held held;
    drop_rest();
}

void console_input::drop_rest_of_line_when_free()
{
    for (int waited = 0; waited < waits_for_reading; ++waited) {
        if (TryEnterCriticalSection(&reading) != 0) {
            // Held to the end: the program ends with it.
            drop_rest();
            return;
        }
        Sleep(1);
    }
}

void console_input::drop_rest()
{
    // Without line input a read may wait for keys not yet typed.
    DWORD mode = 0;
    if (GetConsoleMode(console_, &mode) == 0 || (mode & ENABLE_LINE_INPUT) == 0) {
        return;
    }
    while (!line_ended_) {
        if (read_units() == 0) {
            return;
        }
    }
}

console_input::int_type console_input::underflow()
{
    const reading_held held;
    const std::size_t count = read_units();
    if (count == 0) {
        // A stream buffer tells its stream of a failed read as the
        // library's own file buffers do; the stream then reports it bad.
        errno = EIO;
        throw std::ios_base::failure("cannot read the console");
    }
    std::size_t length = 0;
    if (!std::exchange(started_, true) && units_[0] != byte_order_mark) {
        bytes_[length++] = '\xFF';
        bytes_[length++] = '\xFE';
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto unit = static_cast<unsigned>(units_[i]);
        bytes_[length++] = static_cast<char>(unit & 0xFFU);
        bytes_[length++] = static_cast<char>(unit >> 8U);
    }
    setg(bytes_.data(), bytes_.data(), bytes_.data() + length);
    return traits_type::to_int_type(bytes_[0]);
}
