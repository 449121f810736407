#pragma once

#include <array>
#include <ostream>
#include <streambuf>

// Standard input and output where base2 is compiled to WebAssembly: in a
// web page, the lines the user enters at the page's terminal and the
// terminal itself; under node, the process's own standard streams, files
// and pipes as on Linux. A read waits for the next line without blocking
// the page (Asyncify). Output is not buffered: every byte reaches the page
// or the stream at once, the farewell, which has no line end, too.
// A read that fails ends the run at once, told on `errors`: the build has
// no exceptions, by which a stream buffer tells its stream.
class browser_input : public std::streambuf {
public:
    explicit browser_input(std::ostream& errors) : errors_(errors) {}

protected:
    int_type underflow() override;

private:
    std::ostream& errors_;
    std::array<char, 4096> bytes_{};
};

class browser_output : public std::streambuf {
public:
    // `stream` is 1 for standard output, 2 for standard error.
    explicit browser_output(int stream) : stream_(stream) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    int stream_;
};
