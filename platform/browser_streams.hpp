#pragma once

#include <array>
#include <ostream>
#include <streambuf>

// Standard input and output where base2 is compiled to WebAssembly: in a
// web page, the lines the user enters at the page's terminal and the
// terminal itself; under node, the process's own standard streams, files
// and pipes as on Linux. A read waits for the next line without blocking
// the page (Asyncify). Output is held until the stream is flushed, as
// std::cout holds it: the dialogue flushes at every line end and before
// every read, so the page and node's stream get it in as many writes as
// the Linux build makes.
// A read that fails ends the run at once, told on `errors` with the
// system's reason: the build has no exceptions, by which a stream buffer
// tells its stream.
class browser_input : public std::streambuf {
public:
    explicit browser_input(std::ostream& errors) : errors_(errors) {}

protected:
    int_type underflow() override;

private:
    std::ostream& errors_;
    std::array<char, 4096> bytes_{};
};

// A failed write leaves its reason in errno, for the stream's user to tell.
class browser_output : public std::streambuf {
public:
    // `stream` is 1 for standard output, 2 for standard error.
    explicit browser_output(int stream);
    browser_output(const browser_output&) = delete;
    browser_output& operator=(const browser_output&) = delete;
    ~browser_output() override;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool write_held();

    int stream_;
    std::array<char, 4096> bytes_{};
};
