#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "sequence/dispatch.h"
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

// Counting the bytes a cleanup keeps, without keeping them: what the kernel that keeps them
// refuses, counting refuses too, and otherwise the counts are those of the kept bytes. A
// refused byte anywhere, also in the last row of a block or the scalar tail, adds nothing.
TEST(CountContent, CountsWhatTheCleanupKeeps) {
  test::TextGenerator generator(47);
  const std::string_view alphabets[] = {"ACGTacgtN\n", "ACGTacgtNn \r\n\xc1~", "ACGTacgt \r\n\t",
                                        std::string_view("ACGT\n\0", 6)};
  for (const std::string_view alphabet : alphabets) {
    for (const std::size_t length : test::kBlockEdgeLengths) {
      for (const std::size_t more : {std::size_t{0}, std::size_t{8160}}) {
        std::string text = generator.FromAlphabet(alphabet, length + more);
        if (alphabet.size() == 6 && !text.empty()) {
          text.assign(text.size(), 'A');  // one refused byte at a varying place
          text[generator.Below(text.size())] = '\0';
        }
        std::string kept(text.size() + kCleanSlack, '\0');
        const char* keptEnd = ActiveKernels().keepContent(text, kept.data());
        BaseCounts counts{1, 2, 3, 4, 5};
        const bool counted = ActiveKernels().countContent(text, counts);
        ASSERT_EQ(counted, keptEnd != nullptr) << alphabet << " " << text.size();
        BaseCounts expected{1, 2, 3, 4, 5};
        if (keptEnd) {
          const BaseCounts more = CountBases(std::string_view(kept.data(), keptEnd - kept.data()));
          expected = {1 + more.a, 2 + more.c, 3 + more.g, 4 + more.t, 5 + more.other};
        }
        EXPECT_EQ(counts.a, expected.a) << text.size();
        EXPECT_EQ(counts.c, expected.c) << text.size();
        EXPECT_EQ(counts.g, expected.g) << text.size();
        EXPECT_EQ(counts.t, expected.t) << text.size();
        EXPECT_EQ(counts.other, expected.other) << text.size();
      }
    }
  }
}

}  // namespace
}  // namespace mirelta
