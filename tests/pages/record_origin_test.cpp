// Positions in the record the Input came from, as the window shows them.
#include "pages/record_origin.h"

#include <gtest/gtest.h>

#include <limits>

namespace mirelta {
namespace {

// Numbers get a comma between groups of three digits, and an origin's name, first and last base
// are turned into region text and positions. Offsets into the Input count from 0, positions in the
// record from 1.
TEST(RecordOrigin, NumbersAreGroupedInThrees) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {31234567, "31,234,567"},
      {-1234, "-1,234"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [number, expected] : cases) EXPECT_EQ(expected, GroupedNumber(number));
}

TEST(RecordOrigin, ARegionReadsAsSamtoolsWritesIt) {
  const RecordOrigin whole{"hg38.fa.gz", "chr21", 46709983, 1, 46709983};
  EXPECT_TRUE(whole.WholeRecord());
  EXPECT_EQ("chr21", RegionText(whole));
  EXPECT_EQ("chr21:1", RecordPosition(whole, 0));
  const RecordOrigin region{"hg38.fa.gz", "chr21", 46709983, 31234001, 31244000};
  EXPECT_FALSE(region.WholeRecord());
  EXPECT_EQ("chr21:31,234,001-31,244,000", RegionText(region));
  // The offset is added to the first base: 31,234,001 + 566 = 31,234,567.
  EXPECT_EQ("chr21:31,234,567", RecordPosition(region, 566));
  // The caret after the last base.
  EXPECT_EQ("chr21:31,244,001", RecordPosition(region, 10000));
  EXPECT_EQ("chr21:31,234,567", RecordRange(region, 566, 0));
  // 34 bases from there end at 31,234,567 + 33. A length of 0 gives a bare position, a length of 1
  // both ends.
  EXPECT_EQ("chr21:31,234,567-31,234,600", RecordRange(region, 566, 34));
  EXPECT_EQ("chr21:31,234,567-31,234,567", RecordRange(region, 566, 1));
  // With no bases the last is 0, one before the first, and still equals the length, so it counts
  // as whole.
  const RecordOrigin empty{"a.fa", "e", 0, 1, 0};
  EXPECT_TRUE(empty.WholeRecord());
  EXPECT_EQ("e", RegionText(empty));
}

}  // namespace
}  // namespace mirelta
