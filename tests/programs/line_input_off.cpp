// Starts the program its argument names at a console whose line input it
// has turned off, as a launcher may leave a console, and ends with that
// program's exit status. base2 must then end at its answer, not wait for a
// line end that no key gives.
#include <windows.h>

int main(int argc, char** argv)
{
    constexpr int failed = 2;
    if (argc != 2) {
        return failed;
    }
    void* const input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // Echo needs line input: both go.
    const DWORD line_input = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    if (GetConsoleMode(input, &mode) == 0 || SetConsoleMode(input, mode & ~line_input) == 0) {
        return failed;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessA(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &started) == 0) {
        return failed;
    }
    (void)WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = failed;
    (void)GetExitCodeProcess(started.hProcess, &status);
    return static_cast<int>(status);
}
