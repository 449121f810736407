// Preloaded into base2 by the fault tests: malloc fails from its call
// number BASE2_FAIL_MALLOC_FROM on (counted from 1), as when memory runs
// out at that moment. The count of calls made is written to the file named
// by BASE2_COUNT_MALLOC_TO when the process exits normally.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// glibc's own malloc, under the name it exports for such wrappers.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void* __libc_malloc(std::size_t size);

namespace {

unsigned long calls = 0;
unsigned long fail_from = 0;
bool started = false;

void write_count()
{
    const char* path = std::getenv("BASE2_COUNT_MALLOC_TO");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "w")) {
        (void)std::fprintf(file, "%lu\n", calls);
        (void)std::fclose(file);
    }
}

}  // namespace

extern "C" void* malloc(std::size_t size)
{
    if (!started) {
        // getenv allocates nothing, so reading the setting here is safe.
        started = true;
        const char* from = std::getenv("BASE2_FAIL_MALLOC_FROM");
        fail_from = from != nullptr ? std::strtoul(from, nullptr, 10) : 0;
    }
    ++calls;
    if (fail_from != 0 && calls >= fail_from) {
        return nullptr;
    }
    return __libc_malloc(size);  // NOLINT(bugprone-reserved-identifier)
}

__attribute__((destructor)) static void report_count()
{
    write_count();
}
