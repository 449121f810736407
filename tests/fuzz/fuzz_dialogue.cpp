// Feeds arbitrary bytes to the dialogue as its input, with Ctrl-Z ending
// the input and without. Beyond not crashing, every run must end, exit 0
// and write a whole, well-formed dialogue: the very one that the model of
// the reading rules expects of the input.
#include "converter/prompt_loop.hpp"

#include "dialogue_check.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void check_dialogue(const std::string& input, bool ctrl_z_ends_input)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_prompt_loop(in, out, err, ctrl_z_ends_input);
    std::string fault = dialogue_fault(out.str());
    if (fault.empty() && out.str() != expected_dialogue(input, ctrl_z_ends_input)) {
        fault = "not the dialogue the input calls for";
    }
    if (status != 0 || !err.str().empty() || !fault.empty()) {
        std::cerr << "status " << status << ", error output '" << err.str()
                  << "', dialogue: " << fault
                  << (ctrl_z_ends_input ? ", where Ctrl-Z ends the input" : "") << std::endl;
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    check_dialogue(input, false);
    check_dialogue(input, true);
    return 0;
}
