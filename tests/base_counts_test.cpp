#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "sequence/sequence.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

TEST(CountBases, KnownCounts) {
  const BaseCounts counts = CountBases("ACGTacgtNnUu-\r\n\xc1");
  EXPECT_EQ(counts.a, 2u);
  EXPECT_EQ(counts.c, 2u);
  EXPECT_EQ(counts.g, 2u);
  EXPECT_EQ(counts.t, 2u);
  EXPECT_EQ(counts.other, 8u);
}

TEST(CountBases, AgainstALiteralCountOnAnyBytes) {
  test::TextGenerator generator(31);
  std::vector<std::size_t> lengths(std::begin(test::kBlockEdgeLengths), std::end(test::kBlockEdgeLengths));
  lengths.insert(lengths.end(), std::begin(test::kChunkEdgeLengths), std::end(test::kChunkEdgeLengths));
  for (const std::size_t length : lengths) {
    const std::string text = generator.AnyBytes(length);
    BaseCounts expected;
    for (const char byte : text) {
      switch (byte) {
        case 'A': case 'a': ++expected.a; break;
        case 'C': case 'c': ++expected.c; break;
        case 'G': case 'g': ++expected.g; break;
        case 'T': case 't': ++expected.t; break;
        default: ++expected.other;
      }
    }
    const BaseCounts counts = CountBases(text);
    EXPECT_EQ(counts.a, expected.a) << length;
    EXPECT_EQ(counts.c, expected.c) << length;
    EXPECT_EQ(counts.g, expected.g) << length;
    EXPECT_EQ(counts.t, expected.t) << length;
    EXPECT_EQ(counts.other, expected.other) << length;
  }
}

// Long runs of one base fill every lane of the counting on each row: a count that overflows
// shows here, where random bytes would hide it.
TEST(CountBases, LongRunsOfOneBase) {
  for (const std::size_t length : {std::size_t{8160}, std::size_t{8161}, std::size_t{100000}}) {
    EXPECT_EQ(CountBases(std::string(length, 'a')).a, length);
    EXPECT_EQ(CountBases(std::string(length, 'T')).t, length);
    EXPECT_EQ(CountBases(std::string(length, 'N')).other, length);
  }
}

}  // namespace
}  // namespace mirelta
