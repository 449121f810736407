/*
 * Turns a mismatch between two dialogues into a message that can be read. same_dialogue finds the
 * first byte that differs, text_at names the shared text that the expected dialogue has there, and
 * around cuts the nearby lines out of both sides. The excerpts pass through shown, which makes
 * control characters and other bytes outside printable ASCII visible.
 */
#include "dialogue_compare.hpp"

#include "dialogue_texts.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t lines_around = 2;

// Pairs each text with its macro's name, so that a message leads straight to the definition.
const std::array<std::pair<const char*, const std::string*>, 7> named_texts{{
    {"TEXT_PROMPT", &texts::prompt},
    {"TEXT_ECHO", &texts::echo},
    {"TEXT_FAREWELL", &texts::farewell},
    {"TEXT_NEGATIVE", &texts::negative},
    {"TEXT_TOO_LARGE", &texts::too_large},
    {"TEXT_NOT_A_NUMBER", &texts::not_a_number},
    {"TEXT_HEADER", &texts::header},
}};

// The lines of `text` around `offset`: from `lines_around` lines before the
// one that holds it to as many after.
std::string around(const std::string& text, std::size_t offset)
{
    // The offset can lie at or past the end when one dialogue is shorter, so it is clamped before
    // use.
    std::size_t begin = std::min(offset, text.size());
    for (std::size_t seen = 0; begin > 0; --begin) {
        // Going back, the third line end met is the one before the wanted lines; stopping there
        // leaves `begin` on the character after it.
        if (text[begin - 1] == '\n' && ++seen > lines_around) {
            break;
        }
    }
    std::size_t end = std::min(offset, text.size());
    for (std::size_t seen = 0; end < text.size(); ++end) {
        if (text[end] == '\n' && ++seen > lines_around) {
            break;
        }
    }
    return shown(text.substr(begin, end - begin));
}

// The name of the dialogue text that covers `offset` of `expected`, if any.
std::string text_at(const std::string& expected, std::size_t offset)
{
    for (const auto& [name, text] : named_texts) {
        // The earliest start from which the text still reaches the offset: for offset 60 and the
        // prompt's 53 characters it is 8, as a match at 7 would end at byte 59.
        const std::size_t from = offset >= text->size() ? offset - text->size() + 1 : 0;
        const std::size_t found = expected.find(*text, from);
        // The search may also hit a later copy that starts beyond the offset, which does not
        // count.
        if (found != std::string::npos && found <= offset && offset < found + text->size()) {
            return std::string(name) + " of tests/model/dialogue_texts.h";
        }
    }
    return "none of the texts of tests/model/dialogue_texts.h (a number, digits or a line end)";
}

}  // namespace

// The limit counts bytes of the source text, not the longer escaped form.
std::string shown(const std::string& text, std::size_t limit)
{
    std::string result;
    for (const char c : text.substr(0, limit)) {
        if (c == '\n') {
            // Writes the escape and a real line break, so line ends are visible and the excerpt
            // keeps its lines.
            result += "\\n\n";
        } else if (c == '\\') {
            // Doubled, so that a backslash in the text cannot be taken for the start of an escape.
            result += "\\\\";
        } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            // Room for the backslash, the x, two hex digits and the closing zero, as in \x1B.
            std::array<char, 5> escaped{};
            (void)std::snprintf(escaped.data(), escaped.size(), "\\x%02X",
                                static_cast<unsigned>(static_cast<unsigned char>(c)));
            result += escaped.data();
        } else {
            result += c;
        }
    }
    if (text.size() > limit) {
        result += "... (" + std::to_string(text.size() - limit) + " bytes more)";
    }
    return result;
}

// Has the parameters that EXPECT_PRED_FORMAT2 passes: both expressions as text, then both values.
testing::AssertionResult same_dialogue(const char* actual_expression,
                                       const char* expected_expression, const std::string& actual,
                                       const std::string& expected)
{
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    // Compares over the shorter length, so neither string is read past its end. Where one is the
    // beginning of the other, the offset is that length: 3 for "abc" against "abcd".
    const auto [first, unused] = std::mismatch(
        actual.begin(),
        actual.begin() + static_cast<std::ptrdiff_t>(std::min(actual.size(), expected.size())),
        expected.begin());
    const auto offset = static_cast<std::size_t>(first - actual.begin());
    return testing::AssertionFailure()
           << actual_expression << " differs from " << expected_expression << " at byte " << offset
           << " of " << actual.size() << " (expected " << expected.size() << ")\n"
           << "expected there: " << text_at(expected, offset) << "\n"
           << "--- expected, around it:\n"
           << around(expected, offset) << "\n--- actual, around it:\n"
           << around(actual, offset) << "\n---";
}
