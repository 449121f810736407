/*
 * Feeds random inputs to run_prompt_loop and judges each output twice: dialogue_fault looks at its
 * form without knowing the input, and expected_dialogue says what that input should give. Inputs
 * are random words joined by random white space, and the ASCII ones run again as UTF-16 in both
 * byte orders. A second test turns to the checker itself and gives it broken dialogues, since a
 * checker that accepted everything would make the random test pass for nothing.
 */
#include "converter/prompt_loop.hpp"

#include "dialogue_check.hpp"
#include "dialogue_compare.hpp"
#include "dialogue_texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

namespace {

// Words of every kind the dialogue meets, so random inputs reach each path.
std::string random_word(std::mt19937& random)
{
    // Gives 0 to count - 1, both ends included, so the count must be at least 1.
    const auto pick = [&](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    const auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text.push_back(static_cast<char>('0' + pick(10)));
        }
        return text;
    };
    switch (pick(10)) {
    case 0:
        return std::to_string(pick(4096));
    case 1:
        // Starts at -2, so that this kind gives the complaint about negative numbers and never
        // quits.
        return "-" + std::to_string(2 + pick(5000));
    case 2:
        return std::to_string(4096 + pick(100000));
    case 3:
        // Up to three extra zeros after the sign: "+007" must be echoed as 7, and "-01" quits.
        return std::string(pick(2) == 0 ? "+" : "-") +
               std::string(static_cast<std::size_t>(pick(4)), '0') + digits(1 + pick(3));
    case 4:
        // Thirty digits go beyond 64 bits, so these numbers cannot all be held in a built-in
        // integer.
        return digits(1 + pick(30));
    case 5:
        return std::string(1, "+-"[pick(2)]);
    case 6:
        // A number with a word glued on: "12a7" is read as 12 and then as the one word "a7".
        return std::to_string(pick(99)) + "abc"[pick(3)] + std::to_string(pick(99));
    case 7: {
        std::string bytes;
        for (int i = 0, n = 1 + pick(6); i < n; ++i) {
            // Any byte may come up, among them NUL, Ctrl-Z, white space that splits the word, and
            // bytes beyond ASCII.
            bytes.push_back(static_cast<char>(pick(256)));
        }
        return bytes;
    }
    case 8:
        return std::string(1, "!#*.,"[pick(5)]) + digits(1 + pick(3));
    default:
        return "-1";
    }
}

std::string random_white_space(std::mt19937& random)
{
    std::string text;
    // With no white space at all, neighbouring words run together: "5" and "-7" become "5-7", read
    // as 5 and then -7.
    for (int i = 0, n = std::uniform_int_distribution<int>(0, 3)(random); i < n; ++i) {
        text.push_back(white_space[std::uniform_int_distribution<std::size_t>(
            0, white_space.size() - 1)(random)]);
    }
    return text;
}

std::size_t count_non_white(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return white_space.find(c) == std::string_view::npos;
    }));
}

std::size_t count_prompts(const std::string& output)
{
    std::size_t count = 0;
    for (std::size_t at = output.find(texts::prompt); at != std::string::npos;
         at = output.find(texts::prompt, at + 1)) {
        ++count;
    }
    return count;
}

// Runs the dialogue on `input`; it must end with status 0 and nothing on
// the error stream.
std::string dialogue(const std::string& input, bool ctrl_z_ends_input = false)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_EQ(run_prompt_loop(in, out, err, ctrl_z_ends_input), 0) << testing::PrintToString(input);
    EXPECT_EQ(err.str(), "") << testing::PrintToString(input);
    return out.str();
}

TEST(DialogueProperty, RandomInputsGiveTheDialogueTheirWordsCallFor)
{
    // The constant seed makes a failing input come back on the next run with the same standard
    // library.
    std::mt19937 random(20261222);
    for (int run = 0; run < 3000; ++run) {
        std::string input;
        for (int i = 0, n = std::uniform_int_distribution<int>(0, 12)(random); i < n; ++i) {
            input += random_white_space(random) + random_word(random);
        }
        input += random_white_space(random);

        const std::string output = dialogue(input);
        ASSERT_EQ(dialogue_fault(output), "") << testing::PrintToString(input);
        ASSERT_PRED_FORMAT2(same_dialogue, output, expected_dialogue(input)) << shown(input);
        // Random bytes can hold Ctrl-Z, so the two settings may give different dialogues for one
        // input.
        ASSERT_PRED_FORMAT2(same_dialogue, dialogue(input, true), expected_dialogue(input, true))
            << shown(input) << " where Ctrl-Z ends the input";
        // Every cycle but the last takes at least one character of the input.
        ASSERT_LE(count_prompts(output), count_non_white(input) + 1)
            << testing::PrintToString(input);

        // The same text saved as UTF-16 reads the same, where it is text
        // that UTF-16 holds one code unit a byte: ASCII.
        if (std::all_of(input.begin(), input.end(), [](char c) { return c >= 0; })) {
            const std::u16string units(input.begin(), input.end());
            for (const bool big_endian : {false, true}) {
                ASSERT_PRED_FORMAT2(same_dialogue, dialogue(utf16_file(units, big_endian)), output)
                    << shown(input) << (big_endian ? " in UTF-16BE" : " in UTF-16LE");
            }
        }
    }
}

TEST(DialogueCheck, RejectsBrokenDialogues)
{
    using texts::prompt;
    // What the model must refuse, in the tests' own texts.
    const auto entered = [](const std::string& number) {
        // The number goes in as it stands, which lets the cases below build echoes such as "010"
        // or "-0".
        return prompt + texts::echo + number + "\n\n";
    };
    const auto in_base_two = [](const std::string& digits) {
        return texts::header + digits + "\n\n";
    };
    const std::string quit = entered("-1") + texts::farewell;
    const std::string ten = entered("10") + in_base_two("000000001010");
    EXPECT_EQ(dialogue_fault(ten + quit), "");
    EXPECT_EQ(dialogue_fault(prompt + "\n" + texts::farewell), "");
    // In turn: nothing at all, no farewell, a line end short, digits of 11 for 10, an echo with a
    // leading zero, an echo of minus zero, each complaint given for the other's number, and text
    // after the farewell.
    for (const std::string& broken : {
             std::string(),
             ten,
             ten.substr(0, ten.size() - 1) + quit,
             entered("10") + in_base_two("000000001011") + quit,
             entered("010") + in_base_two("000000001010") + quit,
             entered("-0") + in_base_two("000000000000") + quit,
             entered("4096") + texts::negative + quit,
             entered("-2") + texts::too_large + quit,
             quit + "\n",
             quit + prompt,
         }) {
        EXPECT_NE(dialogue_fault(broken), "") << testing::PrintToString(broken);
    }
}

}  // namespace
