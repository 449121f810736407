#pragma once

#include <gtest/gtest.h>

#include <string>

// Compares a dialogue with the one expected and, where they differ, says
// where: the first byte that differs, a few lines of each around it, and
// which of the dialogue's texts, kept in tests/model/dialogue_texts.h, the
// expected bytes there belong to. Never the whole dialogues, which can be
// megabytes long.
testing::AssertionResult same_dialogue(const char* actual_expression,
                                       const char* expected_expression, const std::string& actual,
                                       const std::string& expected);

// A text shown in a failure: its bytes escaped, cut at `limit` bytes.
std::string shown(const std::string& text, std::size_t limit = 400);

#define EXPECT_DIALOGUE(actual, expected) EXPECT_PRED_FORMAT2(same_dialogue, actual, expected)
