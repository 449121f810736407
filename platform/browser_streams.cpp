/*
 * Moves text between C++ streams and the host's two functions through 4096-byte buffers. Input is
 * refilled when used up; output goes out when its buffer is full, flushed or destroyed.
 */
#include "platform/browser_streams.hpp"

#include "converter/prompt_loop.hpp"

#include <cerrno>
#include <cstdlib>

// Of web/streams.js: the page's, or node's, standard streams. Each returns
// a count, or the negated errno of a failure.
extern "C" {
int base2_read(char* buffer, int room);
int base2_write(int stream, const char* text, int count);
}

browser_input::int_type browser_input::underflow()
{
    const int count = base2_read(bytes_.data(), static_cast<int>(bytes_.size()));
    if (count < 0) {
        // Set before the report, which takes its reason from errno: a count of -5 gives errno 5.
        errno = -count;
        std::exit(report_unreadable_input(errors_));
    }
    if (count == 0) {
        return traits_type::eof();
    }
    setg(bytes_.data(), bytes_.data(), bytes_.data() + count);
    return traits_type::to_int_type(bytes_[0]);
}

browser_output::browser_output(int stream) : stream_(stream)
{
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

browser_output::~browser_output()
{
    (void)write_held();
}

bool browser_output::write_held()
{
    const auto count = static_cast<int>(pptr() - pbase());
    // Resets pptr, so the count is taken first; text whose write fails is dropped, not tried
    // again.
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    if (count == 0) {
        return true;
    }
    const int written = base2_write(stream_, bytes_.data(), count);
    if (written < 0) {
        errno = -written;
        return false;
    }
    return true;
}

browser_output::int_type browser_output::overflow(int_type c)
{
    if (!write_held()) {
        return traits_type::eof();
    }
    // The buffer is empty by now, so c has room.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int browser_output::sync()
{
    // On -1 the stream's flush sets badbit, which the prompt loop tests.
    return write_held() ? 0 : -1;
}
