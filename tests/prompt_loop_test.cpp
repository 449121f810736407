/*
 * Runs the prompt loop on streams held in memory and compares the whole output, the exit status
 * and the error text with what is expected. Most dialogues are rows of one table, put together
 * from the shared texts by echo, base_two, quit and end_of_input. The later tests replace the
 * plain streams with the buffers of test_streams.hpp, which record flushes, run full or fail on
 * reading, to pin when output reaches the user and how the loop ends when a stream breaks.
 */
#include "converter/prompt_loop.hpp"

#include "dialogue_texts.hpp"
#include "test_streams.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using texts::farewell;
using texts::negative;
using texts::not_a_number;
using texts::prompt;
using texts::too_large;

// Follows the last prompt when the input runs out before a -1. No echo stands between them, so it
// brings its own line end.
const std::string end_of_input = "\n" + farewell;

// Takes the number as text, so a test can expect digits beyond the range of an integer type. The
// shared text of the same name has to be qualified here.
std::string echo(const std::string& number)
{
    return texts::echo + number + "\n\n";
}

// The caller spells out the twelve digits, so an expectation does not rest on a conversion made
// here.
std::string base_two(const std::string& digits)
{
    return texts::header + digits + "\n\n";
}

// A -1 is echoed like other numbers but gets no answer, although it is negative; the farewell
// comes in its place.
const std::string quit = echo("-1") + farewell;

// How a UTF-8 text saved by Windows editors begins.
const std::string byte_order_mark = "\xEF\xBB\xBF";

struct run_result {
    int status;
    std::string out;
    std::string err;
};

// Starts from fresh streams on each call, so runs cannot influence one another, and returns copies
// of what was written.
run_result run(const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_prompt_loop(in, out, err);
    return {status, out.str(), err.str()};
}

// The input is a std::string rather than a C string, so that a case can hold a NUL byte.
struct dialogue_case {
    const char* name;
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const dialogue_case& c, std::ostream* os)
{
    *os << c.name;
}

class Dialogue : public testing::TestWithParam<dialogue_case> {};

// The error stream has to stay empty as well: complaints about words and ranges are part of the
// dialogue, not errors.
TEST_P(Dialogue, WritesExactlyTheExpectedBytesAndExitsZero)
{
    const run_result result = run(GetParam().input);
    EXPECT_EQ(result.out, GetParam().expected);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

// The rows are built from quit, end_of_input and byte_order_mark during start-up, so the table
// must stay below them in this file. The NUL case gives its length, 4, because a conversion from a
// C string would stop at the first byte. The mark is joined with +, since within one literal a hex
// escape would swallow a digit that follows it. Rows show how a word is split: "0x1F" yields the
// number 0, and then "x1F" is read as a word of its own and draws one complaint.
const dialogue_case dialogue_cases[] = {
    {"quit_at_once", "-1\n", prompt + quit},
    {"typical_number", "10\n-1\n", prompt + echo("10") + base_two("000000001010") + prompt + quit},
    {"below_minus_one", "-2\n-1\n", prompt + echo("-2") + negative + prompt + quit},
    {"zero_is_accepted", "0\n-1\n", prompt + echo("0") + base_two("000000000000") + prompt + quit},
    {"range_limits", "4095\n4096\n-1\n",
     prompt + echo("4095") + base_two("111111111111") + prompt + echo("4096") + too_large + prompt +
         quit},
    {"plus_sign", "+7\n-1\n", prompt + echo("7") + base_two("000000000111") + prompt + quit},
    {"minus_zero", "-0\n-1\n", prompt + echo("0") + base_two("000000000000") + prompt + quit},
    {"leading_zeros_stay_decimal", "010\n-1\n",
     prompt + echo("10") + base_two("000000001010") + prompt + quit},
    {"minus_zero_one_quits", "-01\n", prompt + quit},
    {"input_after_quit_is_left", "-1\n5\n", prompt + quit},
    {"two_numbers_on_a_line", "3 12\n-1\n",
     prompt + echo("3") + base_two("000000000011") + prompt + echo("12") +
         base_two("000000001100") + prompt + quit},
    {"blank_lines_and_blanks", "\n\n  \t 5\n-1\n",
     prompt + echo("5") + base_two("000000000101") + prompt + quit},
    {"c_locale_white_space", "\v5\f\r\t-1",
     prompt + echo("5") + base_two("000000000101") + prompt + quit},
    {"windows_line_ends", "10\r\n-1\r\n",
     prompt + echo("10") + base_two("000000001010") + prompt + quit},
    {"letters_after_a_number", "12abc\n-1\n",
     prompt + echo("12") + base_two("000000001100") + prompt + not_a_number + prompt + quit},
    {"hex_prefix_is_not_read", "0x1F\n-1\n",
     prompt + echo("0") + base_two("000000000000") + prompt + not_a_number + prompt + quit},
    {"word_between_numbers", "3 x 12\n-1\n",
     prompt + echo("3") + base_two("000000000011") + prompt + not_a_number + prompt + echo("12") +
         base_two("000000001100") + prompt + quit},
    {"sign_apart_from_digits", "- 5\n-1\n",
     prompt + not_a_number + prompt + echo("5") + base_two("000000000101") + prompt + quit},
    {"two_signs", "+-5\n-1\n", prompt + not_a_number + prompt + quit},
    {"minus_after_digits_starts_a_number", "3-4\n-1\n",
     prompt + echo("3") + base_two("000000000011") + prompt + echo("-4") + negative + prompt +
         quit},
    {"control_bytes_are_not_echoed", "\x1b[2J\n-1\n", prompt + not_a_number + prompt + quit},
    {"nul_byte_is_a_word", std::string("\0 -1", 4), prompt + not_a_number + prompt + quit},
    {"empty_input", "", prompt + end_of_input},
    {"only_white_space", " \n\t\r\n", prompt + end_of_input},
    {"end_after_a_number", "5",
     prompt + echo("5") + base_two("000000000101") + prompt + end_of_input},
    {"end_after_a_complaint", "-7\n", prompt + echo("-7") + negative + prompt + end_of_input},
    {"lone_sign_at_end", "+", prompt + not_a_number + prompt + end_of_input},
    {"beyond_32_bits_above", "99999999999\n-1\n",
     prompt + echo("99999999999") + too_large + prompt + quit},
    {"beyond_32_bits_below", "-99999999999\n-1\n",
     prompt + echo("-99999999999") + negative + prompt + quit},
    {"many_zeros_then_minus_one", "-0000000000000001", prompt + quit},
    {"32_bit_limits", "2147483647 2147483648 -2147483648 -2147483649 -1",
     prompt + echo("2147483647") + too_large + prompt + echo("2147483648") + too_large + prompt +
         echo("-2147483648") + negative + prompt + echo("-2147483649") + negative + prompt + quit},
    {"leading_zeros_beyond_32_bits", "+00000000000000004095\n-1\n",
     prompt + echo("4095") + base_two("111111111111") + prompt + quit},
    {"byte_order_mark_at_start", byte_order_mark + "10\n-1\n",
     prompt + echo("10") + base_two("000000001010") + prompt + quit},
    {"byte_order_mark_then_quit", byte_order_mark + "-1", prompt + quit},
    {"byte_order_mark_alone", byte_order_mark, prompt + end_of_input},
    {"byte_order_mark_after_white_space_is_a_word", " " + byte_order_mark + "5 -1",
     prompt + not_a_number + prompt + quit},
    {"byte_order_mark_later_is_a_word", "5 " + byte_order_mark + "7 -1",
     prompt + echo("5") + base_two("000000000101") + prompt + not_a_number + prompt + quit},
    {"second_byte_order_mark_is_a_word", byte_order_mark + byte_order_mark + "5 -1",
     prompt + not_a_number + prompt + quit},
    {"byte_order_mark_cut_short_is_a_word", byte_order_mark.substr(0, 2) + "7 3 -1",
     prompt + not_a_number + prompt + echo("3") + base_two("000000000011") + prompt + quit},
    {"first_byte_of_a_mark_alone", byte_order_mark.substr(0, 1) + "\n-1",
     prompt + not_a_number + prompt + quit},
};

// The lambda puts the row's name, in place of an index, at the end of the test's name. GoogleTest
// requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, testing::ValuesIn(dialogue_cases),
                         [](const testing::TestParamInfo<dialogue_case>& param_info) {
                             return std::string(param_info.param.name);
                         });

// A word of 1,048,576 letters must draw a single complaint, however many pieces it is read in.
TEST(DialogueLongInput, LongWordIsOneComplaint)
{
    const run_result result = run(std::string(1 << 20, 'x') + " -1");
    EXPECT_EQ(result.out, prompt + not_a_number + prompt + quit);
}

// The number has 100,001 digits, so the echo has to come from the text read and not from an
// integer. The last check puts 100,000 zeros before 42, which is 32 + 8 + 2 and so ends in 101010;
// neither the echo nor the value may be affected by them.
TEST(DialogueLongInput, LongNumberIsEchoedExactly)
{
    const std::string digits = "1" + std::string(100000, '2');
    EXPECT_EQ(run(digits + " -1").out, prompt + echo(digits) + too_large + prompt + quit);
    EXPECT_EQ(run("-" + digits + " -1").out,
              prompt + echo("-" + digits) + negative + prompt + quit);
    EXPECT_EQ(run(std::string(100000, '0') + "42 -1").out,
              prompt + echo("42") + base_two("000000101010") + prompt + quit);
}

TEST(DialogueFlushing, EachLineEndAndEachReadIsPrecededByAFlush)
{
    flush_recorder output;
    std::vector<std::string> pending_at_read;
    // Called when the loop has to wait for more input. Text still unflushed at that moment is text
    // a user at a console could not see yet, so it is kept as evidence.
    slow_input input("10\n-2\n-1\n", [&] {
        if (!output.unflushed().empty()) {
            pending_at_read.push_back(output.unflushed());
        }
    });
    std::istream in(&input);
    std::ostream out(&output);
    std::ostringstream err;

    EXPECT_EQ(run_prompt_loop(in, out, err), 0);
    EXPECT_EQ(pending_at_read, std::vector<std::string>{});
    EXPECT_EQ(output.unflushed(), "");
    // Each element is what arrived with one flush. After -2 the complaint and the next prompt
    // share an element, because nothing is flushed between them, while the binary answer to 10
    // arrives in three pieces.
    const std::vector<std::string> expected_pieces = {
        prompt,   texts::echo + "10\n", "\n", texts::header,     "000000001010\n",     "\n",
        prompt,   texts::echo + "-2\n", "\n", negative + prompt, texts::echo + "-1\n", "\n",
        farewell,
    };
    EXPECT_EQ(output.pieces(), expected_pieces);
}

// The input has no line end, so after the complaint the next read meets the end, and the farewell
// forms the last piece.
TEST(DialogueFlushing, ComplaintAboutAWordArrivesWithTheNextPrompt)
{
    flush_recorder output;
    std::istringstream in("x");
    std::ostream out(&output);
    std::ostringstream err;

    EXPECT_EQ(run_prompt_loop(in, out, err), 0);
    EXPECT_EQ(output.pieces(),
              (std::vector<std::string>{prompt, not_a_number + prompt, end_of_input}));
}

// Checks for a single line that starts with the program's name and the problem; text after the
// problem is left open.
void expect_one_error_line(const std::string& err, const std::string& problem)
{
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    EXPECT_EQ(err.rfind("base2: " + problem, 0), 0U) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n') << err;
}

// The parameter is the number of characters the output accepts before it fails.
class FailingOutput : public testing::TestWithParam<std::size_t> {};

TEST_P(FailingOutput, StopsReadingAndReportsTheFailure)
{
    // A thousand numbers call for far more output than the largest capacity, so the loop cannot
    // get through the input without meeting the failure.
    std::string endless;
    for (int i = 0; i < 1000; ++i) {
        endless += "5\n";
    }
    const std::string cycle = prompt + echo("5") + base_two("000000000101");
    const std::size_t capacity = GetParam();
    failing_output output(capacity);
    std::istringstream in(endless);
    std::ostream out(&output);
    std::ostringstream err;

    EXPECT_EQ(run_prompt_loop(in, out, err), 1);
    expect_one_error_line(err.str(), "cannot write to standard output");
    // What got through must be an exact beginning of the undisturbed dialogue, with nothing left
    // out or written twice.
    EXPECT_EQ(output.written(), run(endless).out.substr(0, capacity));
    // A cycle is 108 characters long. A capacity of 500 holds four of them and part of a fifth, so
    // at most five numbers may have been read, which is ten characters of input at two for each
    // "5\n".
    const std::size_t reads_at_most = capacity / cycle.size() + 1;
    EXPECT_LE(static_cast<std::size_t>(in.tellg()), 2 * reads_at_most);
}

// The first prompt is 53 characters long, so 53 fails right after it and 60 within the echo; 107
// is one character short of a whole cycle, and 500 ends inside the fifth.
INSTANTIATE_TEST_SUITE_P(Capacities, FailingOutput, testing::Values(0U, 1U, 53U, 60U, 107U, 500U));

// Runs the same dialogue with room for all but its last character and then with exactly enough
// room. A failure that shows up in the farewell, after the last read, must still change the exit
// status.
TEST(FailingOutput, FarewellThatCannotBeWrittenIsAFailure)
{
    const std::string dialogue = prompt + quit;
    for (const std::size_t capacity : {dialogue.size() - 1, dialogue.size()}) {
        failing_output output(capacity);
        std::istringstream in("-1\n");
        std::ostream out(&output);
        std::ostringstream err;
        const bool fits = capacity == dialogue.size();

        EXPECT_EQ(run_prompt_loop(in, out, err), fits ? 0 : 1) << "capacity " << capacity;
        EXPECT_EQ(err.str().empty(), fits) << err.str();
    }
}

TEST(FailingInput, ReadErrorIsReportedNotTakenForTheEnd)
{
    // The error strikes before any input, after a complete line, and right behind a number and a
    // word that no white space has ended yet.
    for (const char* before_error : {"", "5\n", "12", "abc"}) {
        failing_input input(before_error);
        std::istream in(&input);
        std::ostringstream out;
        std::ostringstream err;

        EXPECT_EQ(run_prompt_loop(in, out, err), 1) << "after '" << before_error << "'";
        expect_one_error_line(err.str(), "cannot read standard input");
        // The farewell belongs to a -1 or a true end of input, so its absence shows that the error
        // was told apart from both.
        EXPECT_EQ(out.str().find(farewell), std::string::npos) << out.str();
    }
}

TEST(FailingInput, AnswersWhatWasReadBeforeTheError)
{
    failing_input input("5\n");
    std::istream in(&input);
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(run_prompt_loop(in, out, err), 1);
    // The answer to 5 is complete and the next prompt is out, since the error appears when the
    // loop reads again; nothing may follow that prompt.
    EXPECT_EQ(out.str(), prompt + echo("5") + base_two("000000000101") + prompt);
}

}  // namespace
