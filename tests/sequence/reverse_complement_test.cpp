// ReverseSequence and ComplementSequence, and the three texts the Reverse/Complement page shows
// once an editor has stored their line breaks as CR LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "sequence/sequence.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
using test::Escaped;
using test::SameBytes;

// Checks the two transforms in three ways: against tables of known answers, against the literal
// reference on generated texts, and as pieces joined into a whole. The table tests share this case
// type, while the page tests use one with three expected texts and pass each result through
// WithCrLfBreaks before comparing. The generated texts go through one helper that also applies
// each transform twice, which must restore the text. The last test extends the piecewise check to
// the other byte maps and to translation, taking the functions that work on a whole text as the
// expected result.
struct TransformCase {
  const char* name;
  std::string text;
  std::string expected;

  // GoogleTest finds this through argument-dependent lookup and shows the case's name for the
  // parameter instead of a dump of its bytes.
  friend void PrintTo(const TransformCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

// The name becomes part of the test's name, so within one table the names must differ and hold
// only letters, digits or underscores.
std::string CaseName(const char* name) { return name; }

// An empty fixture of its own lets this suite have its own table although the complement suite
// uses the same case type.
class ReverseKnownAnswer : public ::testing::TestWithParam<TransformCase> {};

TEST_P(ReverseKnownAnswer, GivesBytesInOppositeOrder) {
  const TransformCase& testCase = GetParam();
  EXPECT_TRUE(SameBytes(testCase.expected, ReverseSequence(testCase.text)))
      << "text: " << Escaped(testCase.text);
}

// The s suffix keeps the bytes after a NUL, where a plain literal would end. One literal is split
// before its "C" because C is a hex digit and would be read as part of the \xff escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseKnownAnswer,
    ::testing::Values(TransformCase{"EmptyText", "", ""},
                      TransformCase{"OneByte", "A", "A"},
                      TransformCase{"BothCases", "ACGTacgt", "tgcaTGCA"},
                      TransformCase{"OtherLetters", "AUGN", "NGUA"},
                      TransformCase{"CrLfBecomesLfCr", "ACG\r\nTTA", "ATT\n\rGCA"},
                      TransformCase{"NulAndHighBytes", "A\0\xff"s "C", "C\xff\0A"s}),
    [](const auto& info) { return CaseName(info.param.name); });

class ComplementKnownAnswer : public ::testing::TestWithParam<TransformCase> {};

TEST_P(ComplementKnownAnswer, ReplacesTheEightBaseLetters) {
  const TransformCase& testCase = GetParam();
  EXPECT_TRUE(SameBytes(testCase.expected, ComplementSequence(testCase.text)))
      << "text: " << Escaped(testCase.text);
}

// Pins down that letters outside ACGT stay: "AUGN" gives "TUCN", where A turns into T but U is
// left alone. CR LF keeps its order here, unlike in the reversal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComplementKnownAnswer,
    ::testing::Values(
        TransformCase{"EmptyText", "", ""},
        TransformCase{"BothCases", "ACGTacgt", "TGCAtgca"},
        TransformCase{"OtherLetters", "AUGN", "TUCN"},
        TransformCase{"SignsDigitsBlanks", "ACGTN-ryk 12", "TGCAN-ryk 12"},
        TransformCase{"AmbiguityAndRnaLetters", "UuNnRYKMSWBDHVrykmswbdhv",
                      "UuNnRYKMSWBDHVrykmswbdhv"},
        TransformCase{"LineBreaksStay", "ACG\r\nTTA", "TGC\r\nAAT"},
        // A, C, G, T and a, c, g, t with the high bit set are no letters.
        TransformCase{"HighBitBaseLetters", "\xc1\xc3\xc7\xd4\xe1\xe3\xe7\xf4",
                      "\xc1\xc3\xc7\xd4\xe1\xe3\xe7\xf4"},
        TransformCase{"NulStays", "A\0t"s, "T\0a"s}),
    [](const auto& info) { return CaseName(info.param.name); });

// What an editor stores for a written text: a CR LF pair stays, a lone CR or a lone LF becomes
// CR LF.
std::string WithCrLfBreaks(std::string_view text) {
  std::string stored;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char byte = text[index];
    // The bound is tested before the next byte is read, so a CR at the very end counts as a lone
    // one.
    if (byte == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
      stored += "\r\n";
      // Skips the LF of the pair; otherwise the next round would take it for a lone LF and write a
      // second break.
      ++index;
    } else if (byte == '\r' || byte == '\n') {
      stored += "\r\n";
    } else {
      stored += byte;
    }
  }
  return stored;
}

// The three expected texts are given as stored, with every break already a CR LF pair.
struct PageCase {
  const char* name;
  std::string input;
  std::string reverse;
  std::string complement;
  std::string reverseComplement;

  friend void PrintTo(const PageCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class ReverseComplementPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(ReverseComplementPage, ShowsEachResultWithCrLfBreaks) {
  const PageCase& testCase = GetParam();
  // Reversing turns CR LF into LF CR, two lone bytes that each become a full break. "ACG\r\nTTA"
  // becomes "ATT\n\rGCA" and is stored as "ATT\r\n\r\nGCA", so one line break shows as two.
  const std::string reverse = WithCrLfBreaks(ReverseSequence(testCase.input));
  EXPECT_TRUE(SameBytes(testCase.reverse, reverse));
  // Taken from the input, not from the stored reversal, so its line breaks do not double.
  EXPECT_TRUE(SameBytes(testCase.complement,
                        WithCrLfBreaks(ComplementSequence(testCase.input))));
  // The reversal is written first, read back and complemented.
  EXPECT_TRUE(SameBytes(testCase.reverseComplement,
                        WithCrLfBreaks(ComplementSequence(reverse))));
}

// In TwoLineBreaksInARow the reversal is "C\n\r\n\rA": a lone LF, a CR LF pair and a lone CR. That
// makes three breaks out of two, not four.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseComplementPage,
    ::testing::Values(
        PageCase{"EmptyText", "", "", "", ""},
        PageCase{"BothCases", "ACGTacgt", "tgcaTGCA", "TGCAtgca", "acgtACGT"},
        PageCase{"OtherLetters", "AUGN", "NGUA", "TUCN", "NCUT"},
        PageCase{"TwoLines", "ACG\r\nTTA", "ATT\r\n\r\nGCA", "TGC\r\nAAT", "TAA\r\n\r\nCGT"},
        PageCase{"FinalLineBreak", "ACGT\r\n", "\r\n\r\nTGCA", "TGCA\r\n", "\r\n\r\nACGT"},
        PageCase{"TwoLineBreaksInARow", "A\r\n\r\nC", "C\r\n\r\n\r\nA", "T\r\n\r\nG",
                 "G\r\n\r\n\r\nT"}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- Comparison with the literal reference --------------------------------------------------

const std::string kBaseAlphabet = "ACGTacgtNnUu\r\n \xc1\xd4\xe1\xf4";

// A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// as well.
void ExpectBothMatchReference(const std::string& text) {
  const std::string reverse = ReverseSequence(text);
  const std::string complement = ComplementSequence(text);
  ASSERT_TRUE(SameBytes(reference::ReverseSequence(text), reverse))
      << "ReverseSequence on " << Escaped(text);
  ASSERT_TRUE(SameBytes(reference::ComplementSequence(text), complement))
      << "ComplementSequence on " << Escaped(text);
  // Both transforms undo themselves, which gives a check that does not depend on the reference.
  ASSERT_TRUE(SameBytes(text, ReverseSequence(reverse)))
      << "ReverseSequence twice on " << Escaped(text);
  ASSERT_TRUE(SameBytes(text, ComplementSequence(complement)))
      << "ComplementSequence twice on " << Escaped(text);
}

TEST(ReverseComplementAgainstReference, RandomTexts) {
  test::TextGenerator generator(301);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      ASSERT_NO_FATAL_FAILURE(ExpectBothMatchReference(generator.AnyBytes(length)));
      // The alphabet mixes base letters with \xc1, \xd4, \xe1 and \xf4, which are A, T, a and t
      // with the high bit set, so code that ignored that bit would differ from the reference.
      ASSERT_NO_FATAL_FAILURE(
          ExpectBothMatchReference(generator.FromAlphabet(kBaseAlphabet, length)));
    }
  }
}

// Each length gets a single round of two texts, unlike the ten rounds in the test above.
TEST(ReverseComplementAgainstReference, LargeTexts) {
  test::TextGenerator generator(302);
  for (const std::size_t length : test::kChunkEdgeLengths) {
    ASSERT_NO_FATAL_FAILURE(ExpectBothMatchReference(generator.AnyBytes(length)));
    ASSERT_NO_FATAL_FAILURE(
        ExpectBothMatchReference(generator.FromAlphabet(kBaseAlphabet, length)));
  }
}

// --- Results written piece by piece ---------------------------------------------------------

/// A result put together from pieces of random lengths, each written by `piece`.
template <class Piece>
std::string InPieces(std::size_t size, test::TextGenerator& generator, Piece piece) {
  // The tested alphabet has no '?', so a byte that no piece wrote shows up in the comparison.
  std::string result(size, '?');
  for (std::size_t from = 0; from < size;) {
    // The added 1 keeps a piece from being empty, so the loop moves on; min cuts the last piece at
    // the end. Ranges are half-open.
    const std::size_t to = std::min(size, from + 1 + generator.Below(70));
    // The pointer is already moved to the piece's own place, so the callback writes from out[0]
    // on, not from out[from].
    piece(from, to, result.data() + from);
    from = to;
  }
  return result;
}

TEST(ResultPieces, PutTogetherGiveTheWholeResult) {
  test::TextGenerator generator(21);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    const std::string text = generator.FromAlphabet("ACGTUacgtu\r\n x", length);
    SCOPED_TRACE(Escaped(text));
    // The range counts positions in the reversed result, not in the source: for "ACGT" the piece
    // from 0 to 2 has to be "TG".
    EXPECT_TRUE(SameBytes(ReverseSequence(text), InPieces(length, generator, [&](auto f, auto t, char* out) {
                            ReversePiece(text, f, t, out);
                          })));
    // Pairs each map with the function that does the same to a whole text, so one loop body checks
    // all five.
    struct Map {
      ByteMap map;
      std::string (*whole)(std::string_view);
    };
    for (const Map& m : {Map{ByteMap::kComplement, ComplementSequence}, Map{ByteMap::kToRna, ConvertToRna},
                         Map{ByteMap::kToDna, ConvertToDna}, Map{ByteMap::kToUpper, ConvertToUpper},
                         Map{ByteMap::kToLower, ConvertToLower}}) {
      EXPECT_TRUE(SameBytes(m.whole(text), InPieces(length, generator, [&](auto f, auto t, char* out) {
                              MapPiece(m.map, text, f, t, out);
                            })));
      // Over the text's own bytes, as a map written in place.
      std::string own = text;
      const std::string inPlace = InPieces(length, generator, [&](auto f, auto t, char* out) {
        // Source and destination are the same bytes. The pieces do not overlap, so each byte is
        // mapped once; a second complement would turn it back.
        MapPiece(m.map, own, f, t, own.data() + f);
        // Copies the mapped piece out so that InPieces can assemble it and the same comparison
        // applies.
        std::copy(own.begin() + f, own.begin() + t, out);
      });
      EXPECT_TRUE(SameBytes(m.whole(text), inPlace));
    }
    for (const int frame : {1, 2, 3}) {
      std::string whole;
      TranslateFrame(text, frame, whole);
      // Here the range counts amino acids, not bases, and there are length / 3 of them in every
      // frame. For texts under three bytes no piece is requested, and the whole translation must
      // be empty too.
      EXPECT_TRUE(SameBytes(whole, InPieces(length / 3, generator, [&](auto f, auto t, char* out) {
                              TranslationPiece(text, frame, f, t, out);
                            }))) << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace mirelta
