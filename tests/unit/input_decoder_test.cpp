#include "converter/input_decoder.hpp"

#include "dialogue_check.hpp"
#include "test_streams.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What every character beyond ASCII is decoded as.
const std::string other = "\x80";
// Kept as a string of its own because a hex escape takes in every hex digit after it: written in
// one literal, "\x1A7" would be a single escape and not two characters.
const std::string ctrl_z = "\x1A";

// Reads the decoder to its end, then once more: an ended input stays ended.
std::string decoded(std::streambuf& source, bool ctrl_z_ends_input)
{
    input_decoder decoder(source, ctrl_z_ends_input);
    std::string text;
    for (auto c = decoder.sbumpc(); c != input_decoder::traits_type::eof(); c = decoder.sbumpc()) {
        text.push_back(input_decoder::traits_type::to_char_type(c));
    }
    EXPECT_EQ(decoder.sgetc(), input_decoder::traits_type::eof()) << "read again after the end";
    return text;
}

// One row of the table. PrintTo writes the name, which becomes part of the test's name, so it has
// to be unique and made of letters, digits and underscores.
struct decoder_case {
    const char* name;
    std::string input;
    std::string where_ctrl_z_ends_input;
    std::string elsewhere;
};

void PrintTo(const decoder_case& c, std::ostream* os)
{
    *os << c.name;
}

class InputDecoder : public testing::TestWithParam<decoder_case> {};

// Whole, a byte a read, and three bytes a read, so that UTF-16 units and
// marks are split across reads at every offset.
TEST_P(InputDecoder, DecodesTheSameInWholeAndInPieces)
{
    const decoder_case& c = GetParam();
    for (const bool ends : {true, false}) {
        const std::string& expected = ends ? c.where_ctrl_z_ends_input : c.elsewhere;
        const char* const where = ends ? "where Ctrl-Z ends the input" : "elsewhere";
        std::stringbuf whole(c.input);
        EXPECT_EQ(decoded(whole, ends), expected) << where;
        for (const std::size_t size : {1U, 3U}) {
            slow_input pieces(slow_input::pieces_of(c.input, size), [] {});
            EXPECT_EQ(decoded(pieces, ends), expected) << where << ", " << size << " bytes a read";
        }
    }
}

// The cases with 1A inside characters tell bytes from units: U+041A, U+1A00 and U+1A1A hold the
// byte 1A as low half, high half and both, yet none is the unit 001A, so the input goes on to the
// 6. A last byte without its other half comes out as one character beyond ASCII, even where it is
// 7 or 1A.
const decoder_case decoder_cases[] = {
    {"bytes", "5 x\r\n\xC3\xA9", "5 x\r\n\xC3\xA9", "5 x\r\n\xC3\xA9"},
    {"utf8_mark_dropped", "\xEF\xBB\xBF-1", "-1", "-1"},
    {"utf16le", utf16le(u"5\r\n\u00e9\u0D0A"), "5\r\n" + other + other, "5\r\n" + other + other},
    {"utf16be", utf16be(u"5\r\n\u00e9\u0D0A"), "5\r\n" + other + other, "5\r\n" + other + other},
    {"utf16_odd_last_byte", utf16le(u"5") + "7", "5" + other, "5" + other},
    {"ctrl_z_byte", "5\n" + ctrl_z + "7\n", "5\n", "5\n" + ctrl_z + "7\n"},
    {"ctrl_z_byte_first", ctrl_z + "7", "", ctrl_z + "7"},
    {"ctrl_z_byte_after_utf8_mark", "\xEF\xBB\xBF" + ctrl_z + "7", "", ctrl_z + "7"},
    {"ctrl_z_byte_after_the_first_of_a_mark", "\xFF" + ctrl_z + "7", "\xFF", "\xFF" + ctrl_z + "7"},
    {"utf16le_ctrl_z_unit", utf16le(u"5 \x1A 6"), "5 ", "5 " + ctrl_z + " 6"},
    {"utf16be_ctrl_z_unit", utf16be(u"5 \x1A 6"), "5 ", "5 " + ctrl_z + " 6"},
    {"utf16le_ctrl_z_unit_then_an_odd_byte", utf16le(u"5\x1A") + "7", "5", "5" + ctrl_z + other},
    {"utf16le_1a_bytes_inside_characters", utf16le(u"\u041A\u1A00\u1A1A 6"),
     other + other + other + " 6", other + other + other + " 6"},
    {"utf16be_1a_bytes_inside_characters", utf16be(u"\u041A\u1A00\u1A1A 6"),
     other + other + other + " 6", other + other + other + " 6"},
    {"utf16_odd_last_byte_1a", utf16be(u"5") + ctrl_z, "5" + other, "5" + other},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputDecoder, testing::ValuesIn(decoder_cases),
                         testing::PrintToStringParamName());

}  // namespace
