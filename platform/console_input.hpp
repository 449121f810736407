#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

// Standard input from a Windows console, as the characters typed. Read as
// bytes, a console hands over its input code page's guess at each one: a
// look-alike where the code page has none ("best fit": a fullwidth 5 as 5)
// or a control character (an arrow as Ctrl-Z). ReadConsoleW gives the
// characters themselves, in UTF-16, and this passes them on as UTF-16LE
// bytes after their byte-order mark, which the input decoder reads as it
// reads any UTF-16; a mark typed first serves as that mark, so it is
// dropped as one at the start of any input is. Line editing stays the
// console's. Ctrl-C and Ctrl-Break end the program at once, reading or
// answering, and leave nothing of the line being read to the shell either.
class console_input : public std::streambuf {
public:
    // The console that standard input is, or nullptr where it is none.
    static console_input* of_standard_input();

    // Reads and drops what is left of the line being read, so that nothing
    // typed for base2 reaches the shell as a command after it ends, as a
    // terminal's line is taken whole on Linux. Lines not begun stay unread.
    void drop_rest_of_line();

    // The same, for the handler of Ctrl-C on its own thread, which ends
    // the program straight after: it waits only a moment for a read of
    // the dialogue's to end, which a line not begun would not.
    void drop_rest_of_line_when_free();

    console_input(const console_input&) = delete;
    console_input& operator=(const console_input&) = delete;

protected:
    int_type underflow() override;

private:
    explicit console_input(void* console);

    std::size_t read_units();
    void drop_rest();

    void* console_;
    bool started_ = false;
    bool line_ended_ = true;
    static constexpr std::size_t units_read = 1024;
    std::array<wchar_t, units_read> units_{};
    std::array<char, 2 + std::size_t{2} * units_read> bytes_{};
};
