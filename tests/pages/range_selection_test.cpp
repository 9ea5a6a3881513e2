// SelectionStart and SelectionLength: Sel From... To... in 64-bit sums held at the ends of the
// range instead of overflowing.
#include "pages/range_selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace mirelta {
namespace {

// A table of From and To pairs, counted from 1, is run through both functions as a parameterised
// suite. The start is From - 1 and the length To - From + 1, so 4 to 9 gives 3 and 6, and a To
// before From gives a length of zero or less.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct RangeCase {
  // Becomes the test's name, so it must be unique and without blanks.
  const char* name;
  std::int64_t from;
  std::int64_t to;
  std::int64_t start;
  std::int64_t length;
};

class RangeSelectionCases : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeSelectionCases, GiveStartAndLength) {
  const RangeCase& testCase = GetParam();
  EXPECT_EQ(testCase.start, SelectionStart(testCase.from));
  EXPECT_EQ(testCase.length, SelectionLength(testCase.from, testCase.to));
}

// In "ToAtTheBottom" the difference is held at kMin before the 1 is added, hence kMin + 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeSelectionCases,
    ::testing::Values(RangeCase{"OneBase", 1, 1, 0, 1},
                      RangeCase{"SeveralBases", 4, 9, 3, 6},
                      RangeCase{"ToBeforeFrom", 9, 4, 8, -4},
                      RangeCase{"FromZero", 0, 3, -1, 4},
                      RangeCase{"FromAtTheBottom", kMin, 5, kMin, kMax},
                      RangeCase{"ToAtTheTop", -5, kMax, -6, kMax},
                      RangeCase{"ToAtTheBottom", kMax, kMin, kMax - 1, kMin + 1},
                      RangeCase{"BothAtTheTop", kMax, kMax, kMax - 1, 1}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mirelta
