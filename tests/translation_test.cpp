// TranslateFrame: codons read per frame and text length, the standard code in either case and
// alphabet, "X" for anything else, and appending to the result.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "sequence/sequence.h"
#include "tests/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_view_literals;
using test::Escaped;
using test::SameBytes;

// TranslateFrame appends, so a fresh string is passed to get the letters of this one call.
std::string Translated(std::string_view text, int frame) {
  std::string result;
  TranslateFrame(text, frame, result);
  return result;
}

// One text with the letters expected in each frame. A frame starts reading at offset frame - 1,
// and all three give text.size() / 3 letters, so the later frames may run past the end and finish
// with "X".
struct TranslationCase {
  const char* name;
  std::string text;
  std::string frame1;
  std::string frame2;
  std::string frame3;

  // GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const TranslationCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class TranslateFrameKnownAnswer : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslateFrameKnownAnswer, GivesExpectedLettersInEachFrame) {
  const TranslationCase& testCase = GetParam();
  EXPECT_EQ(testCase.frame1, Translated(testCase.text, 1)) << "frame 1";
  EXPECT_EQ(testCase.frame2, Translated(testCase.text, 2)) << "frame 2";
  EXPECT_EQ(testCase.frame3, Translated(testCase.text, 3)) << "frame 3";
}

// "ATGGCC" shows the rule: frame 2 reads TGG as W, then CC with nothing after it as "X". The
// literal "\xc1\xd4\xc7" is kept apart from "ATG" because a hex escape would swallow the A after
// it. The NUL case gives its length, as a plain literal would end at the NUL. The last argument
// names the tests, so each name must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateFrameKnownAnswer,
    ::testing::Values(
        // Lengths 0 to 7: a codon cut short by the end of the text gives "X".
        TranslationCase{"Length0", "", "", "", ""},
        TranslationCase{"Length1", "A", "", "", ""},
        TranslationCase{"Length2", "AT", "", "", ""},
        TranslationCase{"Length3", "ATG", "M", "X", "X"},
        TranslationCase{"Length4", "ATGG", "M", "W", "X"},
        TranslationCase{"Length5", "ATGGC", "M", "W", "G"},
        TranslationCase{"Length6", "ATGGCC", "MA", "WX", "GX"},
        TranslationCase{"Length7", "ATGGCCA", "MA", "WP", "GX"},
        TranslationCase{"AllThreeStops", "atgtaatagtga", "M***", "CNSX", "VIVX"},
        TranslationCase{"RnaAndDnaBothCases", "augUUUtaa", "MF*", "CFX", "VLX"},
        TranslationCase{"CodonWithN", "ATGNNNTAG", "MX*", "XXX", "XXX"},
        TranslationCase{"LineBreakTakesTwoPositions", "ATG\r\nTTT", "MX", "XX", "XF"},
        TranslationCase{"BlankAndDigit", "ATG 1AGGG", "MXG", "XXX", "XRX"},
        // A, T, G with the high bit set are no letters.
        TranslationCase{"HighBitLetters", "\xc1\xd4\xc7" "ATG", "XM", "XX", "XX"},
        TranslationCase{"NulInCodon", std::string("AT\0ATG", 6), "XM", "XX", "XX"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 64 codons in the order T C A G for each base, and their letters in NCBI table 1.
std::string AllCodons(std::string_view bases) {
  // The third base changes fastest, so a codon's number is 16 * first + 4 * second + third,
  // counting each base by its place in `bases`.
  std::string codons;
  for (const char first : bases) {
    for (const char second : bases) {
      for (const char third : bases) codons += {first, second, third};
    }
  }
  return codons;
}

// Indexed by that number: with T, C, A, G as 0 to 3, ATG is 32 + 0 + 3 = 35, the M, and TAA is 0 +
// 8 + 2 = 10, a stop.
constexpr std::string_view kStandardCodeLetters =
    "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";

TEST(TranslateFrame, ReadsAll64CodonsInEitherAlphabetAndCase) {
  // U takes the place of T in the order, so the same letters are expected from all four alphabets.
  for (const std::string_view bases : {"TCAG"sv, "tcag"sv, "UCAG"sv, "ucag"sv}) {
    EXPECT_EQ(kStandardCodeLetters, Translated(AllCodons(bases), 1)) << "bases " << bases;
  }
  // The loop above keeps one case throughout; here the case changes within codons.
  test::TextGenerator generator(401);
  const std::string mixedCase = generator.FlipCaseAtRandom(AllCodons("TCAG"));
  EXPECT_EQ(kStandardCodeLetters, Translated(mixedCase, 1)) << Escaped(mixedCase);
}

TEST(TranslateFrame, AppendsToResult) {
  std::string result = "MX";
  // Frame 2 of "ATGGCC" is "WX", which must follow the "MX" already there. The empty text below
  // must leave the result alone.
  TranslateFrame("ATGGCC", 2, result);
  EXPECT_EQ("MXWX", result);
  TranslateFrame("", 1, result);
  EXPECT_EQ("MXWX", result);
}

// --- Comparison with the literal reference --------------------------------------------------

constexpr std::string_view kNucleotidePieces[] = {
    "A"sv, "C"sv, "G"sv, "T"sv, "U"sv, "a"sv, "c"sv, "g"sv, "t"sv, "u"sv, "ATG"sv, "TAA"sv,
    "tga"sv, "uag"sv, "N"sv, "\r\n"sv, " "sv, "\0"sv, "\xc1"sv, "\xd4"sv, "\xf5"sv};

// An ASSERT returns only from the function it stands in, so callers wrap this in
// ASSERT_NO_FATAL_FAILURE to stop at the first text that fails.
void ExpectFramesMatchReference(const std::string& text) {
  for (int frame = 1; frame <= 3; ++frame) {
    std::string expected;
    reference::TranslateFrame(text, frame, expected);
    // Checks the reference itself: its letter count depends on the length alone, 33 for 100 bytes
    // in any frame.
    ASSERT_EQ(text.size() / 3, expected.size());
    ASSERT_TRUE(SameBytes(expected, Translated(text, frame)))
        << "frame " << frame << " of " << Escaped(text);
  }
}

TEST(TranslateFrameAgainstReference, RandomTexts) {
  test::TextGenerator generator(402);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      // Random bytes are hardly ever three base letters in a row, so this mostly exercises "X".
      ASSERT_NO_FATAL_FAILURE(ExpectFramesMatchReference(generator.AnyBytes(length)));
      // Pieces of one, two and three bytes shift the codons against each other and set line
      // breaks, NUL and high-bit bytes among real bases.
      ASSERT_NO_FATAL_FAILURE(
          ExpectFramesMatchReference(generator.FromPieces(kNucleotidePieces, length)));
      // Letters alone, so each complete codon has a meaning; T and U also meet within one codon,
      // which the lists of AllCodons never do.
      ASSERT_NO_FATAL_FAILURE(
          ExpectFramesMatchReference(generator.FromAlphabet("ACGTacgtUu", length)));
    }
  }
}

TEST(TranslateFrameAgainstReference, LargeTexts) {
  test::TextGenerator generator(403);
  // 16384 is not a multiple of 3, so in the longer texts a codon of frame 1 lies across that
  // offset, at 16383 to 16385. Work split into chunks there must not lose or repeat a base.
  for (const std::size_t length : test::kChunkEdgeLengths) {
    ASSERT_NO_FATAL_FAILURE(ExpectFramesMatchReference(generator.AnyBytes(length)));
    ASSERT_NO_FATAL_FAILURE(
        ExpectFramesMatchReference(generator.FromPieces(kNucleotidePieces, length)));
    ASSERT_NO_FATAL_FAILURE(
        ExpectFramesMatchReference(generator.FromAlphabet("ACGTacgtUu", length)));
  }
}

}  // namespace
}  // namespace mirelta
