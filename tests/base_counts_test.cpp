/*
 * Checks CountBases twice: on a short text whose counts are worked out by hand, then against a
 * plain byte-by-byte switch on generated bytes of many lengths.
 */
#include <gtest/gtest.h>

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
  // N, n, U, u, the dash, CR, LF and the byte 0xC1: U is not counted as T, and line ends count
  // too.
  EXPECT_EQ(counts.other, 8u);
}

TEST(CountBases, AgainstALiteralCountOnAnyBytes) {
  test::TextGenerator generator(31);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    const std::string text = generator.AnyBytes(length);
    // The tallies below only increment, so a default-constructed BaseCounts must start at zero.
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

}  // namespace
}  // namespace mirelta
