// Feeds arbitrary bytes to the dialogue as its input. Beyond not crashing,
// every run must end, exit 0 and write a whole, well-formed dialogue: the
// very one that the model of the reading rules expects of the input.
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_prompt_loop(in, out, err);
    std::string fault = dialogue_fault(out.str());
    if (fault.empty() && out.str() != expected_dialogue(input)) {
        fault = "not the dialogue the input calls for";
    }
    if (status != 0 || !err.str().empty() || !fault.empty()) {
        std::cerr << "status " << status << ", error output '" << err.str()
                  << "', dialogue: " << fault << std::endl;
        std::abort();
    }
    return 0;
}
