// FilterTyping: what DNA Typing does with the character before the caret.
#include "pages/typing_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/editor/piece_table_support.h"

namespace mirelta {
namespace {

struct TypingCase {
  const char* name;
  std::string text;
  PieceTable::Position caret;
  TypingVerdict expected;
};

class FilterTypingCases : public ::testing::TestWithParam<TypingCase> {};

TEST_P(FilterTypingCases, JudgesTheCharacterBeforeTheCaret) {
  const TypingCase& testCase = GetParam();
  for (const std::size_t step : {0, 1, 2}) {
    EXPECT_EQ(testCase.expected, FilterTyping(test::Cut(testCase.text, step), testCase.caret))
        << "pieces of " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTypingCases,
    ::testing::Values(
        TypingCase{"UpperBase", "GAT", 3, TypingVerdict::kKeep},
        TypingCase{"LowerBase", "gat", 2, TypingVerdict::kKeep},
        TypingCase{"OtherLetter", "GAU", 3, TypingVerdict::kRemove},
        TypingCase{"Digit", "GA1T", 3, TypingVerdict::kRemove},
        TypingCase{"Blank", "GA T", 3, TypingVerdict::kRemove},
        TypingCase{"HighByte", "GA\xc1", 3, TypingVerdict::kRemove},
        // A CR or LF taken from its pair would come back: only the caret steps back.
        TypingCase{"LineFeed", "GA\r\n", 4, TypingVerdict::kStepBack},
        TypingCase{"CarriageReturn", "GA\r\n", 3, TypingVerdict::kStepBack},
        // At the start the first character is tested, and nothing is removed.
        TypingCase{"BaseFirst", "ACG", 0, TypingVerdict::kKeep},
        TypingCase{"OtherFirst", "NCG", 0, TypingVerdict::kStepBack},
        TypingCase{"EmptyText", "", 0, TypingVerdict::kStepBack}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

TEST(IsBaseLetter, OnlyACGTInEitherCase) {
  std::string bases;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsBaseLetter(static_cast<char>(byte))) bases += static_cast<char>(byte);
  }
  EXPECT_EQ("ACGTacgt", bases);
}

}  // namespace
}  // namespace mirelta
