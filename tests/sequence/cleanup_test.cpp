// FormatSequence, WithoutHeader and FormatLines: header removal, division into lines, trimming,
// joining and blank removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/sequence.h"
#include "tests/sequence/cleanup_support.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Escaped;
using test::SameBytes;
using test::WrappedRows;

// GoogleTest accepts only ASCII letters, digits and underscores in these names and refuses one
// used twice in a suite, so the names of the cases must keep to both rules.
std::string CaseName(const char* name) { return name; }

// --- Known answers ------------------------------------------------------------------------

struct FormatCase {
  const char* name;
  // A std::string, so that a case can hold a NUL: "A\0C"s has three bytes, while the same literal
  // without its suffix would end after the A.
  std::string text;
  std::string expected;

  friend void PrintTo(const FormatCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class FormatSequenceKnownAnswer : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatSequenceKnownAnswer, GivesExpectedText) {
  const FormatCase& testCase = GetParam();
  EXPECT_TRUE(SameBytes(testCase.expected, FormatSequence(testCase.text)))
      << "text: " << Escaped(testCase.text);
}

// A header counts only from byte 0 and runs to the first CR: ">seq1\nACGT\r\nGG" loses all up to
// that CR, the LF on the way included, and the "\nGG" left over gives "GG". With no CR nothing is
// dropped, so ">my seq" loses just its blank. At the ends of a line control bytes and blanks go,
// but inside it only the space does: "\tA\tC\t" gives "A\tC". Literals such as "\x21" "A\x7f" are
// split because the hex escape would otherwise take the A as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatSequenceKnownAnswer,
    ::testing::Values(
        FormatCase{"EmptyText", "", ""},
        FormatCase{"HeaderLinesAndBlanks", ">seq1\r\nACGT AC\r\n  gtt  \r\n", "ACGTACgtt"},
        FormatCase{"HeaderWithoutCrIsSequence", ">my seq", ">myseq"},
        FormatCase{"HeaderAndItsLineBreakOnly", ">abc\r\n", ""},
        FormatCase{"BlankBeforeHeaderKeepsIt", " >x\r\nAC", ">xAC"},
        FormatCase{"LineBreakBeforeHeaderKeepsIt", "\r\n>x\r\nAC", ">xAC"},
        FormatCase{"OnlyFirstHeaderDropped", ">a\r\nAC\r\n>b\r\nGT", "AC>bGT"},
        FormatCase{"GreaterThanInsideTextIsSequence", "AC>GT\r\nA", "AC>GTA"},
        FormatCase{"LfOnlyHeaderIsKept", ">seq1\nACGT\nGG", ">seq1ACGTGG"},
        FormatCase{"HeaderRunsToFirstCrPastAnLf", ">seq1\nACGT\r\nGG", "GG"},
        FormatCase{"HeaderEndedByLoneCr", ">h\rAC\rGT", "ACGT"},
        FormatCase{"MarkerAndCrOnly", ">\r", ""},
        FormatCase{"MarkerAlone", ">", ">"},
        FormatCase{"TabInsideLineStays", "A\tC", "A\tC"},
        FormatCase{"TabsAtLineEndsTrimmed", "\tA\tC\t\r\n\tG", "A\tCG"},
        FormatCase{"BlanksInsideLineRemoved", "A C  G\tT", "ACG\tT"},
        FormatCase{"CleanLineUnchanged", "ACGTacgtNN", "ACGTacgtNN"},
        FormatCase{"LoneCrLoneLfAndLfCrBreakLines", "AC\rGT\nTT\n\rCC", "ACGTTTCC"},
        FormatCase{"BlanksAndBreaksOnly", " \r\n \t \r\n\n", ""},
        FormatCase{"ControlBytesTrimmedAtLineEnds", "\x01\0AC\x1f\r\n\x0bG\x1f"s, "ACG"},
        FormatCase{"NulInsideLineStays", "A\0C"s, "A\0C"s},
        FormatCase{"ByteAboveTrimSetStays", "\x21" "A\x7f", "!A\x7f"},
        FormatCase{"HighBytesAreNotBlanks", " \xa0" "A\xff ", "\xa0" "A\xff"}),
    [](const auto& info) { return CaseName(info.param.name); });

struct WithoutHeaderCase {
  const char* name;
  std::string text;
  // The exact bytes after the header, with no trimming: an LF that followed the header's CR is
  // still there.
  std::string expected;

  friend void PrintTo(const WithoutHeaderCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class WithoutHeaderKnownAnswer : public ::testing::TestWithParam<WithoutHeaderCase> {};

TEST_P(WithoutHeaderKnownAnswer, GivesTextAfterHeader) {
  const WithoutHeaderCase& testCase = GetParam();
  // A view of the parameter's own string, so that both pointers in the last check lie in one
  // buffer. For ">h\r\nAC" the rest is 3 of 6 bytes and must start at offset 3; for ">\r" it is
  // empty and must still point at offset 2, the end.
  const std::string_view text = testCase.text;
  const std::string_view rest = WithoutHeader(text);
  EXPECT_TRUE(SameBytes(testCase.expected, rest)) << "text: " << Escaped(text);
  // The result is the tail of the argument itself, not a copy.
  EXPECT_EQ(rest.data(), text.data() + (text.size() - rest.size()));
}

// Only the CR goes with the header. The LF of a CR LF pair stays in front of the rest, where a
// division at line breaks merely finds an empty first line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutHeaderKnownAnswer,
    ::testing::Values(WithoutHeaderCase{"EmptyText", "", ""},
                      WithoutHeaderCase{"NoHeader", "ACGT\r\nAC", "ACGT\r\nAC"},
                      WithoutHeaderCase{"CrLfHeaderKeepsLf", ">h\r\nAC", "\nAC"},
                      WithoutHeaderCase{"LoneCrHeader", ">h\rAC", "AC"},
                      WithoutHeaderCase{"LfOnlyHeaderIsKept", ">h\nAC", ">h\nAC"},
                      WithoutHeaderCase{"HeaderRunsToFirstCr", ">h\nAC\r\nGT", "\nGT"},
                      WithoutHeaderCase{"BlankBeforeMarker", " >h\r\nAC", " >h\r\nAC"},
                      WithoutHeaderCase{"MarkerAndCrOnly", ">\r", ""},
                      WithoutHeaderCase{"SecondHeaderStays", ">a\r\n>b\r\nC", "\n>b\r\nC"}),
    [](const auto& info) { return CaseName(info.param.name); });

struct FormatLinesCase {
  const char* name;
  std::string text;
  // Spans as {start, length} in bytes of text. In these cases they ascend without overlapping, and
  // bytes that no span covers are missing from the expected text.
  std::vector<LineSpan> lines;
  std::string expected;

  friend void PrintTo(const FormatLinesCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class FormatLinesKnownAnswer : public ::testing::TestWithParam<FormatLinesCase> {};

TEST_P(FormatLinesKnownAnswer, GivesExpectedText) {
  const FormatLinesCase& testCase = GetParam();
  EXPECT_TRUE(SameBytes(testCase.expected, FormatLines(testCase.text, testCase.lines)))
      << "text: " << Escaped(testCase.text);
}

// Each span is trimmed as a line of its own, so the division decides what a tab does. In
// "ACG\tTTA", {0, 4} covers "ACG\t" and loses the tab at its end, {3, 4} covers "\tTTA" and loses
// it at its start, but in {0, 7} the tab is inside and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLinesKnownAnswer,
    ::testing::Values(
        // "ACG\tTTA" wrapped into two displayed rows: the tab ends or starts a row.
        FormatLinesCase{"TabEndingWrappedRowDropped", "ACG\tTTA", {{0, 4}, {4, 3}}, "ACGTTA"},
        FormatLinesCase{"TabStartingWrappedRowDropped", "ACG\tTTA", {{0, 3}, {3, 4}}, "ACGTTA"},
        FormatLinesCase{"TabKeptWithoutWrap", "ACG\tTTA", {{0, 7}}, "ACG\tTTA"},
        FormatLinesCase{"LineBreaksOutsideLines", "AC\r\nGT", {{0, 2}, {4, 2}}, "ACGT"},
        FormatLinesCase{"GapBetweenLinesLeftOut", "AXXC", {{0, 1}, {3, 1}}, "AC"},
        FormatLinesCase{"BytesBeforeAndAfterLeftOut", "XACGTX", {{1, 4}}, "ACGT"},
        FormatLinesCase{"NoLines", "ACGT", {}, ""},
        FormatLinesCase{"EmptyLine", "ACGT", {{2, 0}}, ""},
        FormatLinesCase{"TrimAndBlankRemoval", "  A C\t \r\n", {{0, 7}}, "AC"},
        FormatLinesCase{"BlankInsideLineRemoved", "G T\tA C", {{0, 3}, {3, 4}}, "GTAC"}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- Comparison with the literal reference --------------------------------------------------

// Bytes that decide the cleanup: header marker, line breaks, trim-set bytes on both sides of
// the boundary 32/33, and a few letters and high bytes.
constexpr std::string_view kLinePieces[] = {
    ">"sv, "\r"sv, "\n"sv, "\r\n"sv, "\r\n"sv, " "sv, "  "sv, "\t"sv, "\0"sv, "\x1f"sv,
    "!"sv, "\x7f"sv, "\xa0"sv, "\xff"sv, "A"sv, "c"sv, "G"sv, "t"sv, "ACGT"sv, "acgtn"sv};

std::string LineRichText(test::TextGenerator& generator, std::size_t length) {
  std::string text = generator.FromPieces(kLinePieces, length);
  // Overwriting a byte instead of inserting one leaves the length as it was, and an empty text has
  // no byte to overwrite. The marker makes a header only if a CR follows somewhere, so texts that
  // start with '>' still come both with and without a header.
  if (!text.empty() && generator.OneIn(2)) text[0] = '>';
  return text;
}

std::string AnyBytesText(test::TextGenerator& generator, std::size_t length) {
  std::string text = generator.AnyBytes(length);
  if (!text.empty() && generator.OneIn(4)) text[0] = '>';
  return text;
}

// Pieces of the lines of text, with random gaps before, between and after them.
std::vector<LineSpan> SpansWithGaps(test::TextGenerator& generator, std::string_view text) {
  std::vector<LineSpan> spans;
  for (const LineSpan& line : reference::LinesAtBreaks(text)) {
    const std::size_t lineEnd = line.start + line.length;
    std::size_t position = line.start + generator.Below(3);
    while (position < lineEnd) {
      // The loop condition keeps position below lineEnd, so the subtraction cannot wrap and no
      // span leaves its line. For a line at 10 of length 5 and position 11, a draw of 9 is cut to
      // 4 and gives {11, 4}. A draw of 0 gives an empty span, so FormatLines meets those too.
      const std::size_t length = std::min(generator.Below(12), lineEnd - position);
      spans.push_back({position, length});
      // With a gap of 0 two spans touch inside a line. If the length was 0 as well, position stays
      // where it is and the next round draws again.
      position += length + generator.Below(4);
    }
  }
  return spans;
}

TEST(FormatSequenceAgainstReference, RandomBytes) {
  // Each test has its own generator with a fixed seed, so its texts do not depend on which other
  // tests ran and a failure can be repeated.
  test::TextGenerator generator(101);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string text = AnyBytesText(generator, length);
      ASSERT_TRUE(SameBytes(reference::FormatSequence(text), FormatSequence(text)))
          << "text: " << Escaped(text);
    }
  }
}

TEST(FormatSequenceAgainstReference, LineRichText) {
  test::TextGenerator generator(102);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 20; ++round) {
      const std::string text = LineRichText(generator, length);
      ASSERT_TRUE(SameBytes(reference::FormatSequence(text), FormatSequence(text)))
          << "text: " << Escaped(text);
    }
  }
}

TEST(FormatSequenceAgainstReference, LargeTexts) {
  test::TextGenerator generator(103);
  for (const std::size_t length : test::kChunkEdgeLengths) {
    // The braced list builds its strings from left to right, which fixes the order of the draws,
    // and it lives until the loop ends, so the reference stays valid. The last text has no line
    // break: it is a single line as long as the whole text.
    for (const std::string& text : {AnyBytesText(generator, length),
                                    LineRichText(generator, length),
                                    generator.FromAlphabet("ACGT ", length)}) {
      ASSERT_TRUE(SameBytes(reference::FormatSequence(text), FormatSequence(text)))
          << "text: " << Escaped(text);
    }
  }
}

TEST(WithoutHeaderAgainstReference, LineRichText) {
  test::TextGenerator generator(104);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string text = LineRichText(generator, length);
      ASSERT_TRUE(SameBytes(reference::WithoutHeader(text), WithoutHeader(text)))
          << "text: " << Escaped(text);
    }
  }
}

TEST(FormatLinesAgainstReference, DivisionAtLineBreaksGivesFormatSequence) {
  test::TextGenerator generator(105);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string text = LineRichText(generator, length);
      // This is a view into text, so text must outlive it. The spans below count from the start of
      // body; used on text they would be off by the length of the header.
      const std::string_view body = WithoutHeader(text);
      const std::vector<LineSpan> lines = reference::LinesAtBreaks(body);
      // The expected side is FormatSequence itself: header removal, division at the breaks and
      // FormatLines, done one by one, must give the same bytes as the single call.
      ASSERT_TRUE(SameBytes(FormatSequence(text), FormatLines(body, lines)))
          << "text: " << Escaped(text);
    }
  }
}

TEST(FormatLinesAgainstReference, WrappedRows) {
  test::TextGenerator generator(106);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string text = LineRichText(generator, length);
      const std::string_view body = WithoutHeader(text);
      const std::vector<LineSpan> rows = WrappedRows(generator, body);
      // FormatSequence cannot give the expected text here. A row of 1 to 40 bytes may begin or end
      // at a tab inside a line, and that tab is then trimmed, while FormatSequence keeps it.
      ASSERT_TRUE(SameBytes(reference::FormatLines(body, rows), FormatLines(body, rows)))
          << "text: " << Escaped(text);
    }
  }
}

TEST(FormatLinesAgainstReference, SpansWithGaps) {
  test::TextGenerator generator(107);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string text = LineRichText(generator, length);
      // The spans are taken from the whole text with no header removed first, so a leading '>' is
      // compared as a byte like any other.
      const std::vector<LineSpan> spans = SpansWithGaps(generator, text);
      ASSERT_TRUE(SameBytes(reference::FormatLines(text, spans), FormatLines(text, spans)))
          << "text: " << Escaped(text);
    }
  }
}

TEST(FormatLinesAgainstReference, LargeWrappedTexts) {
  test::TextGenerator generator(108);
  for (const std::size_t length : test::kChunkEdgeLengths) {
    const std::string text = LineRichText(generator, length);
    const std::string_view body = WithoutHeader(text);
    const std::vector<LineSpan> rows = WrappedRows(generator, body);
    ASSERT_TRUE(SameBytes(reference::FormatLines(body, rows), FormatLines(body, rows)));
    const std::vector<LineSpan> lines = reference::LinesAtBreaks(body);
    ASSERT_TRUE(SameBytes(FormatSequence(text), FormatLines(body, lines)));
  }
}

}  // namespace
}  // namespace mirelta
