/*
 * Checks a whole output of the dialogue without knowing its input. A reader moves through the
 * text, and dialogue_fault tries at each place the pieces that may come next, working out the
 * right answer from the number echoed. The result is empty for a correct dialogue; otherwise it
 * names the first fault and its byte offset.
 */
#include "dialogue_check.hpp"

#include "dialogue_texts.hpp"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <string_view>

namespace {

using texts::echo;
using texts::farewell;
using texts::header;
using texts::negative;
using texts::not_a_number;
using texts::prompt;
using texts::too_large;

constexpr std::string_view echo_end = "\n\n";

// Accepts "0", "17" and "-5"; refuses "", "-", "-0", "+5" and "007".
bool is_plain_decimal(std::string_view text)
{
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
        if (text == "0") {
            return false;
        }
    }
    if (text.empty() || (text.front() == '0' && text.size() > 1)) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Needs a number without leading zeros: then length decides first, and among four digits text
// order is number order, so "4096" is above and "999" is not.
bool above_largest(std::string_view number)
{
    return number.size() > 4 || (number.size() == 4 && number > "4095");
}

std::string expected_answer(std::string_view number)
{
    if (number.front() == '-') {
        return negative;
    }
    if (above_largest(number)) {
        return too_large;
    }
    // At most 4095 here, so the value fits stoul and twelve bits: "5" gives 000000000101.
    const std::bitset<12> bits(std::stoul(std::string(number)));
    return header + bits.to_string() + "\n\n";
}

class reader {
public:
    explicit reader(std::string_view text) : text_(text) {}

    // Moves on only when the text matches, so a caller can try one alternative after another from
    // the same place.
    bool take(std::string_view expected)
    {
        if (text_.substr(position_, expected.size()) != expected) {
            return false;
        }
        position_ += expected.size();
        return true;
    }

    // Stops before `end`, which the caller must take itself; where `end` is missing, the rest is
    // taken and that next take fails.
    std::string_view take_until(std::string_view end)
    {
        const std::size_t found = text_.find(end, position_);
        const std::size_t stop = found == std::string_view::npos ? text_.size() : found;
        const std::string_view taken = text_.substr(position_, stop - position_);
        position_ = stop;
        return taken;
    }

    bool at_end() const { return position_ == text_.size(); }
    std::size_t position() const { return position_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

std::string fault_at(const reader& r, const std::string& what)
{
    return what + " at byte " + std::to_string(r.position());
}

}  // namespace

std::string dialogue_fault(const std::string& output)
{
    reader r(output);
    while (true) {
        if (!r.take(prompt)) {
            return fault_at(r, "no prompt");
        }
        // Input ended at the prompt, whose line is still open, hence the line feed before the
        // farewell.
        if (r.take("\n" + farewell)) {
            return r.at_end() ? "" : fault_at(r, "output after the farewell");
        }
        if (r.take(not_a_number)) {
            continue;
        }
        if (!r.take(echo)) {
            return fault_at(r, "unknown cycle");
        }
        const std::string_view number = r.take_until(echo_end);
        if (!is_plain_decimal(number) || !r.take(echo_end)) {
            return fault_at(r, "echo of '" + std::string(number) + "' is not a plain decimal line");
        }
        // Tested before expected_answer, which would treat -1 as any other negative number.
        if (number == "-1") {
            if (!r.take(farewell)) {
                return fault_at(r, "no farewell after -1");
            }
            return r.at_end() ? "" : fault_at(r, "output after the farewell");
        }
        if (!r.take(expected_answer(number))) {
            return fault_at(r, "wrong answer to " + std::string(number));
        }
    }
}
