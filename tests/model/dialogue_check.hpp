#pragma once

#include <string>
#include <string_view>

// Checks that `output` is one whole dialogue: cycles of the known forms
// (prompt, then an echo with its answer, or the complaint about a word),
// each answer right for the number echoed, and the farewell last.
// Returns what is wrong and where, or an empty string when all is well.
std::string dialogue_fault(const std::string& output);

// The C locale's white space, which separates the words of the dialogue.
inline constexpr std::string_view white_space = " \t\n\r\v\f";

// The whole dialogue that `input` must give, from a model of the reading
// rules kept apart from the program's reader: after a byte-order mark at the
// very start (UTF-8, or UTF-16 of either byte order, which is decoded), the
// input is read word by word at white space. A word that begins with a
// digit, or a sign and a digit, yields the number of those digits, and the
// rest of it is read next as a word of its own; any other word is skipped
// whole with one complaint. Where Ctrl-Z ends the input, the text ends at
// the first Ctrl-Z character it holds.
std::string expected_dialogue(const std::string& input, bool ctrl_z_ends_input = false);

// The characters the reading rules see: the input after its mark, one
// character for each UTF-16 code unit where the mark names UTF-16, and '?'
// for each unit beyond ASCII and for an odd last byte.
std::string decoded_text(std::string_view input);

// `text` as a file in UTF-16 of that byte order, with its byte-order mark.
std::string utf16_file(std::u16string_view text, bool big_endian);

inline std::string utf16le(std::u16string_view text)
{
    return utf16_file(text, false);
}

inline std::string utf16be(std::u16string_view text)
{
    return utf16_file(text, true);
}
