// Feeds arbitrary bytes to the dialogue as its input. Beyond not crashing,
// every run must end, exit 0 and write a whole, well-formed dialogue.
#include "converter/prompt_loop.hpp"

#include "dialogue_check.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_prompt_loop(in, out, err);
    const std::string fault = dialogue_fault(out.str());
    if (status != 0 || !err.str().empty() || !fault.empty()) {
        std::cerr << "status " << status << ", error output '" << err.str()
                  << "', dialogue: " << fault << std::endl;
        std::abort();
    }
    return 0;
}
