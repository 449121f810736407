/*
 * Models the dialogue in two directions. dialogue_fault walks an output with a reader, one cycle
 * per turn of its loop, and returns the first fault it meets. expected_dialogue goes from input to
 * output: it decodes the bytes, cuts them into entries and writes the cycle that belongs to each
 * one until a -1 or the end. Both take their answers from expected_answer, which works on decimal
 * text, so a number may have more digits than an integer type can hold.
 */
#include "dialogue_check.hpp"

#include "dialogue_texts.hpp"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

using texts::echo;
using texts::farewell;
using texts::header;
using texts::negative;
using texts::not_a_number;
using texts::prompt;
using texts::too_large;

// Closes an echo. The checker also searches for it to find where the echoed number stops.
constexpr std::string_view echo_end = "\n\n";

// Compares directly, so neither the locale nor a negative char value matters.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Accepts "0", "10" and "-7"; rejects "", "-", "-0", "007" and "+7".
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
    return std::all_of(text.begin(), text.end(), is_digit);
}

// Needs digits without sign or leading zeros. Then a longer number is a larger one, and among
// four-digit numbers text order is numeric order: "4096" is above "4095", while "999" is too short
// to be.
bool above_largest(std::string_view number)
{
    return number.size() > 4 || (number.size() == 4 && number > "4095");
}

// The number must be in plain decimal and not empty, since its first character is read unchecked.
std::string expected_answer(std::string_view number)
{
    if (number.front() == '-') {
        return negative;
    }
    if (above_largest(number)) {
        return too_large;
    }
    // At most 4095 here, so stoul cannot overflow and twelve bits are enough: "10" becomes
    // 000000001010.
    const std::bitset<12> bits(std::stoul(std::string(number)));
    return header + bits.to_string() + "\n\n";
}

// A cursor over the output. It holds a view, so the string behind it must outlive the reader.
class reader {
public:
    explicit reader(std::string_view text) : text_(text) {}

    // Moves on only after a match. A failed take leaves the position where it was, for the next
    // form to be tried there and for fault_at to report.
    bool take(std::string_view expected)
    {
        if (text_.substr(position_, expected.size()) != expected) {
            return false;
        }
        position_ += expected.size();
        return true;
    }

    // Leaves `end` itself unread. Where `end` is missing, it takes the rest of the text, and the
    // caller's next take of `end` then fails.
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

bool is_white_space(char c)
{
    return white_space.find(c) != std::string_view::npos;
}

bool is_sign(char c)
{
    return c == '+' || c == '-';
}

bool starts_with(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// A number as the dialogue repeats it: no plus sign, no leading zeros, and a
// minus sign only below zero.
std::string plain_decimal(std::string_view sign, std::string_view digits)
{
    // Digits that are all zeros have no significant one and lose their sign too, so "-0" becomes
    // "0".
    const std::size_t significant = digits.find_first_not_of('0');
    if (significant == std::string_view::npos) {
        return "0";
    }
    return (sign == "-" ? "-" : "") + std::string(digits.substr(significant));
}

// What the reading rules find in the text: numbers in plain decimal, and an
// empty string for each word that is not a number.
std::vector<std::string> entries(std::string_view text)
{
    std::vector<std::string> found;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && is_white_space(text[at])) {
            ++at;
        }
        if (at == text.size()) {
            return found;
        }
        std::size_t word_end = at;
        while (word_end < text.size() && !is_white_space(text[word_end])) {
            ++word_end;
        }
        // One word can give several entries: "3-4" gives "3" and "-4", and "12abc" gives "12" and
        // a complaint.
        while (at < word_end) {
            const std::size_t digits_at = is_sign(text[at]) ? at + 1 : at;
            // The bound is tested first, because a sign that ends the word has no character after
            // it to look at.
            if (digits_at == word_end || !is_digit(text[digits_at])) {
                found.emplace_back();
                break;
            }
            std::size_t digits_end = digits_at;
            while (digits_end < word_end && is_digit(text[digits_end])) {
                ++digits_end;
            }
            found.push_back(plain_decimal(text.substr(at, digits_at - at),
                                          text.substr(digits_at, digits_end - digits_at)));
            at = digits_end;
        }
        // After a complaint `at` still stands inside the word; this drops the rest, so "x12" gives
        // one entry.
        at = word_end;
    }
}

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
        // The line end before the farewell marks input that ran out; after an echoed -1 the
        // farewell follows directly.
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
        // Must come before expected_answer, which would treat -1 as any other negative number.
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

std::string expected_dialogue(const std::string& input, bool ctrl_z_ends_input)
{
    // Decoding comes first, so that Ctrl-Z is sought among characters: a UTF-16 unit such as
    // 0x1A41 holds the byte 1A but is no Ctrl-Z.
    std::string text = decoded_text(input);
    if (ctrl_z_ends_input) {
        // Without a Ctrl-Z, find returns npos, the largest value, and min keeps the whole text.
        text.resize(std::min(text.size(), text.find('\x1A')));
    }
    std::string dialogue;
    for (const std::string& entry : entries(text)) {
        dialogue += prompt;
        if (entry.empty()) {
            dialogue += not_a_number;
            continue;
        }
        dialogue += echo + entry + std::string(echo_end);
        if (entry == "-1") {
            return dialogue + farewell;
        }
        dialogue += expected_answer(entry);
    }
    // No -1 came, so one more prompt stands unanswered before the farewell.
    return dialogue + prompt + "\n" + farewell;
}

std::string decoded_text(std::string_view input)
{
    if (starts_with(input, "\xEF\xBB\xBF")) {
        return std::string(input.substr(3));
    }
    const bool little_endian = starts_with(input, "\xFF\xFE");
    if (!little_endian && !starts_with(input, "\xFE\xFF")) {
        return std::string(input);
    }
    std::string text;
    for (std::size_t at = 2; at < input.size(); at += 2) {
        if (at + 1 == input.size()) {
            text += '?';
            break;
        }
        // Going through unsigned char keeps bytes from 0x80 up from turning negative in the sum
        // below.
        const auto first = static_cast<unsigned char>(input[at]);
        const auto second = static_cast<unsigned char>(input[at + 1]);
        // The bytes 31 00 in little-endian order give 0 * 256 + 0x31, the character '1'.
        const unsigned unit = little_endian ? second * 256U + first : first * 256U + second;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

std::string utf16_file(std::u16string_view text, bool big_endian)
{
    std::string file;
    // The mark goes through the loop as an ordinary first unit, so it comes out as FE FF or FF FE
    // to match the byte order.
    for (const char16_t unit : u"\xFEFF" + std::u16string(text)) {
        const auto high = static_cast<char>(unit >> 8U);
        const auto low = static_cast<char>(unit & 0xFFU);
        file += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return file;
}
