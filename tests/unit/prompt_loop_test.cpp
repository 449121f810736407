/*
 * Runs run_prompt_loop on stream buffers held in memory and compares output, error text and status
 * with what is expected. Tables of inputs with dialogues written by hand cover the reading rules,
 * and the same tables check the model expected_dialogue. Further tests watch the moment of
 * reading: a callback in slow_input runs when the loop waits for input, and can then look at what
 * flush_recorder has received. The last tests let the output or the input fail and expect status 1
 * with a single error line.
 */
#include "converter/prompt_loop.hpp"

#include "dialogue_check.hpp"
#include "dialogue_compare.hpp"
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

// The end of input leaves the cursor after a prompt, so a line end comes before the farewell.
// After a typed -1 the echo has already ended its line, and `quit` needs none.
const std::string end_of_input = "\n" + farewell;

// Shares its name with texts::echo, which is why that one is written in full and has no
// using-declaration above.
std::string echo(const std::string& number)
{
    return texts::echo + number + "\n\n";
}

std::string base_two(const std::string& digits)
{
    return texts::header + digits + "\n\n";
}

// Holds no prompt, so the expected dialogues say `prompt + quit`. The tables below copy these
// strings while they are initialised, in order of declaration, so the strings must stay above the
// tables.
const std::string quit = echo("-1") + farewell;

// How a UTF-8 text saved by Windows editors begins.
const std::string byte_order_mark = "\xEF\xBB\xBF";

struct run_result {
    int status;
    std::string out;
    std::string err;
};

// Takes a stream buffer, so that the caller decides how the input arrives. The stream does not own
// it, and the buffer must live until the run is over.
run_result run_from(std::streambuf& input, bool ctrl_z_ends_input)
{
    std::istream in(&input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_prompt_loop(in, out, err, ctrl_z_ends_input);
    return {status, out.str(), err.str()};
}

run_result run(const std::string& input, bool ctrl_z_ends_input = false)
{
    std::stringbuf whole(input);
    return run_from(whole, ctrl_z_ends_input);
}

// The input as a pipe may hand it over, `size` bytes a read: one byte, so
// that a read ends between the bytes of a mark and of every UTF-16
// character, or an odd count, so that a UTF-16 unit is split across reads.
run_result run_in_pieces(const std::string& input, std::size_t size, bool ctrl_z_ends_input = false)
{
    // Nothing is watched while these runs wait, so the callback is empty.
    slow_input pieces(slow_input::pieces_of(input, size), [] {});
    return run_from(pieces, ctrl_z_ends_input);
}

// What each dialogue is tried in: the whole input, and pieces of it.
std::vector<run_result> runs(const std::string& input, bool ctrl_z_ends_input = false)
{
    // The three results must be alike. Reads of three bytes and of one both cut UTF-16 units, but
    // a piece of three can also hold the whole UTF-8 mark.
    return {run(input, ctrl_z_ends_input), run_in_pieces(input, 1, ctrl_z_ends_input),
            run_in_pieces(input, 3, ctrl_z_ends_input)};
}

struct dialogue_case {
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits and underscores.
    const char* name;
    std::string input;
    std::string expected;
};

void PrintTo(const dialogue_case& c, std::ostream* os)
{
    *os << c.name;
}

class Dialogue : public testing::TestWithParam<dialogue_case> {};

TEST_P(Dialogue, WritesExactlyTheExpectedBytesAndExitsZero)
{
    // A difference in only one of the results points to the way the input was cut and not to the
    // reading rules.
    for (const run_result& result : runs(GetParam().input)) {
        EXPECT_DIALOGUE(result.out, GetParam().expected);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
    }
}

TEST_P(Dialogue, AgreesWithTheModelOfTheReadingRules)
{
    // Holds the model to answers written by hand. The random tests rely on the model, and an error
    // in it would otherwise look like an error in the program.
    EXPECT_DIALOGUE(expected_dialogue(GetParam().input), GetParam().expected);
}

// Each entry read costs one prompt: "12abc\n-1\n" gives 12 with its digits, a complaint about the
// "abc" left over, and then the quit, so three prompts. The NUL case passes its length of 4,
// because a plain literal would end at the NUL. Literals are split after a hex escape where a
// digit follows, since "\xC0" and "5" written as one would be read as a single longer escape.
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
    {"first_byte_of_a_mark_at_the_end", byte_order_mark.substr(0, 1),
     prompt + not_a_number + prompt + end_of_input},
    {"mark_with_another_last_byte_is_a_word",
     "\xEF\xBB\xC0"
     "5 -1",
     prompt + not_a_number + prompt + quit},
    {"byte_order_mark_glued_after_a_number_is_a_word", "5" + byte_order_mark + "7 -1",
     prompt + echo("5") + base_two("000000000101") + prompt + not_a_number + prompt + quit},
    {"other_punctuation_is_no_sign", "!5 *5 -1",
     prompt + not_a_number + prompt + not_a_number + prompt + quit},
    {"utf16le_numbers", utf16le(u"10\r\n-2\r\n5000\r\n-1\r\n"),
     prompt + echo("10") + base_two("000000001010") + prompt + echo("-2") + negative + prompt +
         echo("5000") + too_large + prompt + quit},
    {"utf16be_numbers", utf16be(u"10\r\n-2\r\n5000\r\n-1\r\n"),
     prompt + echo("10") + base_two("000000001010") + prompt + echo("-2") + negative + prompt +
         echo("5000") + too_large + prompt + quit},
    {"utf16_words_and_signs", utf16le(u"12abc +-5 +07\t-0\n"),
     prompt + echo("12") + base_two("000000001100") + prompt + not_a_number + prompt +
         not_a_number + prompt + echo("7") + base_two("000000000111") + prompt + echo("0") +
         base_two("000000000000") + prompt + end_of_input},
    {"utf16_character_beyond_ascii_after_a_number", utf16be(u"5\u00e9 -1"),
     prompt + echo("5") + base_two("000000000101") + prompt + not_a_number + prompt + quit},
    {"utf16_character_beyond_ascii_before_a_number", utf16le(u"\u00e95 -1"),
     prompt + not_a_number + prompt + quit},
    {"utf16_full_width_digit_is_no_digit", utf16le(u"\uff15 -1"),
     prompt + not_a_number + prompt + quit},
    {"utf16_surrogate_pair_is_a_word",
     utf16be(u"7\xD83D\xDE00 \xD83D\xDE00"
             u"8 -1"),
     prompt + echo("7") + base_two("000000000111") + prompt + not_a_number + prompt + not_a_number +
         prompt + quit},
    {"utf16_units_whose_low_byte_is_a_digit", utf16le(u"\u0135\u0131 -1"),
     prompt + not_a_number + prompt + quit},
    {"utf16_odd_last_byte_is_a_character", utf16le(u"5 ") + "7",
     prompt + echo("5") + base_two("000000000101") + prompt + not_a_number + prompt + end_of_input},
    {"utf16_mark_alone", utf16le(u""), prompt + end_of_input},
    {"utf16be_mark_alone", utf16be(u""), prompt + end_of_input},
    {"utf16_mark_then_one_byte", utf16be(u"") + "5", prompt + not_a_number + prompt + end_of_input},
    {"utf16_second_mark_is_a_character",
     utf16le(u"\xFEFF"
             u"5 -1"),
     prompt + not_a_number + prompt + quit},
    {"utf16_mark_not_at_the_start_is_a_word",
     "5 \xFF\xFE"
     "7 \xFE\xFF"
     "8 -1",
     prompt + echo("5") + base_two("000000000101") + prompt + not_a_number + prompt + not_a_number +
         prompt + quit},
    {"utf16_mark_after_white_space_is_a_word",
     " \xFF\xFE"
     "5 -1",
     prompt + not_a_number + prompt + quit},
    {"utf16_mark_cut_short_is_a_word",
     "\xFF"
     "5 3 -1",
     prompt + not_a_number + prompt + echo("3") + base_two("000000000011") + prompt + quit},
    {"utf8_mark_inside_utf16_is_a_word",
     utf16le(u"\u00ef\u00bb\u00bf"
             u"5 -1"),
     prompt + not_a_number + prompt + quit},
};

INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, testing::ValuesIn(dialogue_cases),
                         testing::PrintToStringParamName());

// The same input where Ctrl-Z ends the input, as on Windows, and elsewhere.
struct ctrl_z_case {
    const char* name;
    std::string input;
    // The expected dialogue when ctrl_z_ends_input is true; `elsewhere` is the one when it is
    // false, where Ctrl-Z is a character like any other that is no digit, sign or white space.
    std::string where_ctrl_z_ends_input;
    std::string elsewhere;
};

void PrintTo(const ctrl_z_case& c, std::ostream* os)
{
    *os << c.name;
}

class CtrlZ : public testing::TestWithParam<ctrl_z_case> {};

TEST_P(CtrlZ, EndsTheInputAsADecodedCharacterOnlyWhereItShould)
{
    const ctrl_z_case& c = GetParam();
    // Both settings run on the same input, so a case shows that the flag alone makes the
    // difference, or that it makes none.
    for (const bool ends : {true, false}) {
        const std::string& expected = ends ? c.where_ctrl_z_ends_input : c.elsewhere;
        const char* const where = ends ? "where Ctrl-Z ends the input" : "elsewhere";
        for (const run_result& result : runs(c.input, ends)) {
            EXPECT_DIALOGUE(result.out, expected) << where;
            EXPECT_EQ(result.status, 0) << where;
            EXPECT_EQ(result.err, "") << where;
        }
        // The model has its own rule for Ctrl-Z and must agree in both settings as well.
        EXPECT_DIALOGUE(expected_dialogue(c.input, ends), expected) << where;
    }
}

// Joined to its neighbours with +, because in one literal the letters of "cd" would be taken as
// further hex digits of the escape.
const std::string ctrl_z = "\x1A";
// The echo and the digits without the prompt before them, so that the cases can put the prompts in
// themselves.
const std::string five = echo("5") + base_two("000000000101");
// The dialogue for 5, one word that is no number, 6 and -1, as when nothing ends the input early.
const std::string five_word_six = prompt + five + prompt + not_a_number + prompt + echo("6") +
                                  base_two("000000000110") + prompt + quit;

// In "ab", Ctrl-Z, "cd" the word has begun before the input ends, so one complaint comes before
// the farewell. In the last case the byte 1A is only half of the units 041A and 1A00, and 1A1A
// holds it twice; none of them is the character 001A, so the dialogue is the same in both
// settings.
const ctrl_z_case ctrl_z_cases[] = {
    {"byte_on_a_line_of_its_own", "5\n" + ctrl_z + "7\n-1\n", prompt + five + prompt + end_of_input,
     prompt + five + prompt + not_a_number + prompt + quit},
    {"byte_right_after_a_number", "5" + ctrl_z + "7 -1", prompt + five + prompt + end_of_input,
     prompt + five + prompt + not_a_number + prompt + quit},
    {"byte_inside_a_word", "ab" + ctrl_z + "cd -1", prompt + not_a_number + prompt + end_of_input,
     prompt + not_a_number + prompt + quit},
    {"utf16le_unit", utf16le(u"5 \x1A 6 -1"), prompt + five + prompt + end_of_input, five_word_six},
    {"utf16be_byte_inside_characters", utf16be(u"5 \u041A\u1A00\u1A1A 6 -1"), five_word_six,
     five_word_six},
};

INSTANTIATE_TEST_SUITE_P(Cases, CtrlZ, testing::ValuesIn(ctrl_z_cases),
                         testing::PrintToStringParamName());

// Input in the pieces that pipe writes or typed lines hand over.
struct pieces_case {
    const char* name;
    std::vector<std::string> pieces;
};

void PrintTo(const pieces_case& c, std::ostream* os)
{
    *os << c.name;
}

class InputInPieces : public testing::TestWithParam<pieces_case> {};

// Whatever the pieces, the dialogue is that of the whole input; and while
// base2 waits for more, every entry that has ended is answered, with the
// next prompt after it.
TEST_P(InputInPieces, AnswersAsForTheWholeAndWaitsForNothingItHas)
{
    const std::vector<std::string>& pieces = GetParam().pieces;
    // Text that is written but not flushed would not be on the user's screen, so the check below
    // looks at flushed text alone.
    flush_recorder output;
    // What the loop has been given so far. The callback adds to it last, so during the check it
    // holds only earlier pieces, the ones that can have been answered.
    std::string arrived;
    std::size_t next = 0;
    // The first wait that lacks an answer is the fault; the waits after it
    // would only say it again, thousands of times.
    bool fault_seen = false;
    slow_input input(pieces, [&] {
        // Decoded first, because a raw last byte can mislead: in UTF-16LE a space is 20 00, and
        // after the 20 alone the character is not yet there. An odd last byte decodes to '?',
        // which is no white space.
        const std::string text = decoded_text(arrived);
        // Answers are due only after white space or before any text. After "1" the next piece may
        // bring a "2", so that entry has not ended.
        if (!fault_seen &&
            (text.empty() || white_space.find(text.back()) != std::string_view::npos)) {
            std::string due = expected_dialogue(arrived);
            // The model takes `arrived` for a whole input and closes with a line end and the
            // farewell. Cutting those off leaves the dialogue up to the prompt now waiting. This
            // needs an input that has not yet quit, which is why the cases below have -1 only as
            // their last word.
            due.resize(due.size() - end_of_input.size());
            const testing::AssertionResult answered =
                same_dialogue("flushed", "due", output.flushed(), due);
            fault_seen = !answered;
            // Shows at most the last 80 bytes. The std::min keeps the start from wrapping below
            // zero while fewer have arrived.
            EXPECT_TRUE(answered) << "waiting after " << arrived.size() << " bytes, which end in "
                                  << shown(
                                         arrived.substr(arrived.size() -
                                                        std::min<std::size_t>(arrived.size(), 80)));
        }
        // A wait after the last piece adds nothing, since there the loop is about to meet the end.
        if (next < pieces.size()) {
            arrived += pieces[next++];
        }
    });
    std::istream in(&input);
    std::ostream out(&output);
    std::ostringstream err;

    EXPECT_EQ(run_prompt_loop(in, out, err), 0);
    EXPECT_DIALOGUE(output.str(), expected_dialogue(arrived));
    // Shows that the loop asked for each piece and did not stop early with a dialogue that
    // happened to match.
    EXPECT_EQ(next, pieces.size());
    EXPECT_EQ(err.str(), "");
}

// `text` cut before each of the positions `at`, which ascend.
std::vector<std::string> cut(const std::string& text, const std::vector<std::size_t>& at)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // For "5 7 -1" in UTF-16LE, 14 bytes with its mark, the cut {5} gives a piece of 5 bytes, the
    // mark, the 5 and half of the space, and then one of 9. A position below the one before it
    // would make the length wrap.
    for (const std::size_t to : at) {
        pieces.push_back(text.substr(from, to - from));
        from = to;
    }
    // Whatever is left after the last cut, so the pieces joined give the text again.
    pieces.push_back(text.substr(from));
    return pieces;
}

// Numbers of every answer but the end, with a few words, many blocks long.
std::u16string many_numbers()
{
    std::u16string text;
    for (int i = 0; i < 3000; ++i) {
        // The remainders run from 0 to 5002, so the numbers lie between -3 and 4999: negative,
        // accepted and too large, in a mixed order that repeats only after 5003 steps.
        const int number = i * 7 % 5003 - 3;
        // Minus one would quit and leave the rest unread, so "-0" takes its place, as at i = 715,
        // where 5005 leaves the remainder 2. Each 97th entry is a word instead of a number.
        const std::string word = i % 97 == 0 ? "x" : number == -1 ? "-0" : std::to_string(number);
        // Widening byte by byte is enough for ASCII. The last entry, i = 2999, is followed by a
        // line end, so the final answer is due before the end of input is met.
        text += std::u16string(word.begin(), word.end()) + (i % 10 == 9 ? u"\r\n" : u" ");
    }
    return text;
}

// An odd piece length such as 1001 or 4097 puts cuts in the middle of UTF-16 units. The short
// cases turn on the first bytes: F0 begins none of the marks, while FF could begin the UTF-16LE
// one until the space after it settles that it is a word, and the complaint is due once that space
// has arrived.
const pieces_case pieces_cases[] = {
    {"utf16_writes_of_odd_length", cut(utf16le(u"5 7 -1"), {5})},
    {"one_byte_ends_a_number", {"5", "\n", "12", " ", "x", "\t", "-1"}},
    {"utf16_one_byte_ends_a_number", slow_input::pieces_of(utf16be(u"5\n12 x\t-1"), 1)},
    {"first_byte_starts_no_mark", {"\xF0", " ", "5", "\n", "-1"}},
    {"first_byte_of_a_mark_then_another", {"\xFF", " ", "5\n", "-1"}},
    {"utf8_mark_cut_short", {"\xEF", "\xBB", " ", "5", " ", "-1"}},
    {"utf16le_mark_split_then_many_numbers", cut(utf16le(many_numbers()), {1})},
    {"utf16be_mark_split_then_many_numbers", cut(utf16be(many_numbers()), {1})},
    {"utf16le_in_odd_blocks", slow_input::pieces_of(utf16le(many_numbers()), 1001)},
    {"utf16be_in_odd_blocks", slow_input::pieces_of(utf16be(many_numbers()), 4097)},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputInPieces, testing::ValuesIn(pieces_cases),
                         testing::PrintToStringParamName());

TEST(DialogueLongInput, LongWordIsOneComplaint)
{
    // About a million characters with no white space, which must count as one word and not as one
    // for each block read.
    const run_result result = run(std::string(1 << 20, 'x') + " -1");
    EXPECT_DIALOGUE(result.out, prompt + not_a_number + prompt + quit);
}

TEST(DialogueLongInput, LongNumberIsEchoedExactly)
{
    // A number of 100001 digits fits no built-in integer, so the echo has to come from the digits
    // themselves.
    const std::string digits = "1" + std::string(100000, '2');
    EXPECT_DIALOGUE(run(digits + " -1").out, prompt + echo(digits) + too_large + prompt + quit);
    EXPECT_DIALOGUE(run("-" + digits + " -1").out,
                    prompt + echo("-" + digits) + negative + prompt + quit);
    // Leading zeros count neither for the size nor for the echo: 100000 of them before 42 still
    // give 42, which is in range.
    EXPECT_DIALOGUE(run(std::string(100000, '0') + "42 -1").out,
                    prompt + echo("42") + base_two("000000101010") + prompt + quit);
}

TEST(DialogueFlushing, EachLineEndAndEachReadIsPrecededByAFlush)
{
    flush_recorder output;
    std::vector<std::string> pending_at_read;
    // At each wait, text still unflushed is kept for the check after the run. A user would
    // otherwise be asked for input before seeing the prompt.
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
    // One string for each flush. A prompt and each line end close a piece, but the complaint about
    // -2 has no flush of its own and arrives in one piece with the prompt after it.
    const std::vector<std::string> expected_pieces = {
        prompt,   texts::echo + "10\n", "\n", texts::header,     "000000001010\n",     "\n",
        prompt,   texts::echo + "-2\n", "\n", negative + prompt, texts::echo + "-1\n", "\n",
        farewell,
    };
    EXPECT_EQ(output.pieces(), expected_pieces);
}

TEST(DialogueFlushing, ComplaintAboutAWordArrivesWithTheNextPrompt)
{
    flush_recorder output;
    // No white space follows the "x", so the end of input is what ends the word, and the complaint
    // must still come before the second prompt.
    std::istringstream in("x");
    std::ostream out(&output);
    std::ostringstream err;

    EXPECT_EQ(run_prompt_loop(in, out, err), 0);
    EXPECT_EQ(output.pieces(),
              (std::vector<std::string>{prompt, not_a_number + prompt, end_of_input}));
}

void expect_one_error_line(const std::string& err, const std::string& problem)
{
    // Starting rfind at 0 lets it match only at the very beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(err.rfind("base2: " + problem, 0), 0U) << err;
    // One line end in the text, together with the check that it is the last character, means
    // exactly one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n') << err;
}

// Output that takes this many bytes, then fails.
struct capacity_case {
    const char* name;
    std::size_t capacity;
};

void PrintTo(const capacity_case& c, std::ostream* os)
{
    *os << c.name;
}

class FailingOutput : public testing::TestWithParam<capacity_case> {};

TEST_P(FailingOutput, StopsReadingAndReportsTheFailure)
{
    // Far more entries than the largest capacity can answer, so a loop that went on reading after
    // the failure would go well past the limit below.
    std::string endless;
    for (int i = 0; i < 1000; ++i) {
        endless += "5\n";
    }
    const std::string cycle = prompt + echo("5") + base_two("000000000101");
    const std::size_t capacity = GetParam().capacity;
    failing_output output(capacity);
    // One character a read, so that the reads count the characters taken.
    std::size_t characters_read = 0;
    // The callback serves as a counter here, and the number of its calls is the measure of how far
    // the loop read.
    slow_input input(endless, [&] { ++characters_read; });
    std::istream in(&input);
    std::ostream out(&output);
    std::ostringstream err;

    EXPECT_EQ(run_prompt_loop(in, out, err), 1);
    expect_one_error_line(err.str(), "cannot write to standard output");
    // What got through must be the beginning of the undisturbed dialogue, cut exactly at the
    // capacity: nothing is lost, repeated or put out of order before the failure.
    EXPECT_DIALOGUE(output.written(), run(endless).out.substr(0, capacity));
    // The number of cycles that can begin before the output is full, each taking the two
    // characters of "5\n". A cycle is 108 bytes long, so a capacity of 500 allows 500 / 108 + 1 =
    // 5 cycles and 10 reads, and a capacity of 0 allows 2.
    const std::size_t reads_at_most = capacity / cycle.size() + 1;
    EXPECT_LE(characters_read, 2 * reads_at_most);
}

// Measured on the tests' texts, whatever their lengths.
const capacity_case capacity_cases[] = {
    {"at_once", 0},
    {"after_one_byte", 1},
    {"right_after_the_first_prompt", prompt.size()},
    {"inside_the_echo_line", prompt.size() + 7},
    {"at_the_last_byte_of_the_first_answer", (prompt + five).size() - 1},
    {"several_cycles_on", 500},
};

INSTANTIATE_TEST_SUITE_P(Capacities, FailingOutput, testing::ValuesIn(capacity_cases),
                         testing::PrintToStringParamName());

TEST(FailingOutput, FarewellThatCannotBeWrittenIsAFailure)
{
    const std::string dialogue = prompt + quit;
    // The two sides of the limit: one byte too few loses the end of the farewell and must give
    // status 1, while the exact size must succeed.
    for (const std::size_t capacity : {dialogue.size() - 1, dialogue.size()}) {
        failing_output output(capacity);
        std::istringstream in("-1\n");
        std::ostream out(&output);
        std::ostringstream err;
        const bool fits = capacity == dialogue.size();

        EXPECT_EQ(run_prompt_loop(in, out, err), fits ? 0 : 1) << "capacity " << capacity;
        // The error stream is empty exactly when the dialogue fits, so success stays silent and
        // the failure is reported.
        EXPECT_EQ(err.str().empty(), fits) << err.str();
    }
}

TEST(FailingInput, ReadErrorIsReportedNotTakenForTheEnd)
{
    // Only what was read whole before the error is answered: a number the
    // error cut short is not.
    const struct {
        // What the input yields before the read fails. "12" and "abc" have no white space after
        // them, so neither counts as read whole, and no echo or complaint is expected.
        const char* before_error;
        std::string output;
    } cases[] = {
        {"", prompt},
        {"5\n", prompt + echo("5") + base_two("000000000101") + prompt},
        {"12", prompt},
        {"abc", prompt},
    };
    for (const auto& c : cases) {
        failing_input input(c.before_error);
        std::istream in(&input);
        std::ostringstream out;
        std::ostringstream err;

        EXPECT_EQ(run_prompt_loop(in, out, err), 1) << "after '" << c.before_error << "'";
        expect_one_error_line(err.str(), "cannot read standard input");
        // None of the expected outputs has the farewell, which belongs to a real end of input.
        // After "5\n" the answer and the next prompt are there, and then the output stops.
        EXPECT_DIALOGUE(out.str(), c.output) << "after '" << c.before_error << "'";
    }
}

}  // namespace
