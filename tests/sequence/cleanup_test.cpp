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

#include "sequence/piece_cleanup.h"
#include "sequence/sequence.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Escaped;
using test::SameBytes;

std::string CaseName(const char* name) { return name; }

// --- Known answers ------------------------------------------------------------------------

struct FormatCase {
  const char* name;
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
  std::string expected;

  friend void PrintTo(const WithoutHeaderCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class WithoutHeaderKnownAnswer : public ::testing::TestWithParam<WithoutHeaderCase> {};

TEST_P(WithoutHeaderKnownAnswer, GivesTextAfterHeader) {
  const WithoutHeaderCase& testCase = GetParam();
  const std::string_view text = testCase.text;
  const std::string_view rest = WithoutHeader(text);
  EXPECT_TRUE(SameBytes(testCase.expected, rest)) << "text: " << Escaped(text);
  // The result is the tail of the argument itself, not a copy.
  EXPECT_EQ(rest.data(), text.data() + (text.size() - rest.size()));
}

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
  if (!text.empty() && generator.OneIn(2)) text[0] = '>';
  return text;
}

std::string AnyBytesText(test::TextGenerator& generator, std::size_t length) {
  std::string text = generator.AnyBytes(length);
  if (!text.empty() && generator.OneIn(4)) text[0] = '>';
  return text;
}

// Divides each line into displayed rows of random widths, as a wrapping editor would.
std::vector<LineSpan> WrappedRows(test::TextGenerator& generator, std::string_view text) {
  std::vector<LineSpan> rows;
  for (const LineSpan& line : reference::LinesAtBreaks(text)) {
    const std::size_t width = 1 + generator.Below(40);
    std::size_t offset = 0;
    do {
      const std::size_t rowLength = std::min(width, line.length - offset);
      rows.push_back({line.start + offset, rowLength});
      offset += rowLength;
    } while (offset < line.length);
  }
  return rows;
}

// Pieces of the lines of text, with random gaps before, between and after them.
std::vector<LineSpan> SpansWithGaps(test::TextGenerator& generator, std::string_view text) {
  std::vector<LineSpan> spans;
  for (const LineSpan& line : reference::LinesAtBreaks(text)) {
    const std::size_t lineEnd = line.start + line.length;
    std::size_t position = line.start + generator.Below(3);
    while (position < lineEnd) {
      const std::size_t length = std::min(generator.Below(12), lineEnd - position);
      spans.push_back({position, length});
      position += length + generator.Below(4);
    }
  }
  return spans;
}

TEST(FormatSequenceAgainstReference, RandomBytes) {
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
      const std::string_view body = WithoutHeader(text);
      const std::vector<LineSpan> lines = reference::LinesAtBreaks(body);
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

// --- The cleanup done piece by piece as a file is read ---------------------------------------

/// `text` as an editor holds it: every lone CR and lone LF as CR LF.
std::string Held(std::string_view text) {
  std::string held;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      held += "\r\n";
      ++i;
    } else if (byte == '\r' || byte == '\n') {
      held += "\r\n";
    } else {
      held += byte;
    }
  }
  return held;
}

/// PieceCleanup over `text` cut into pieces of random lengths up to `longest`; nothing when it
/// declines the text.
std::optional<std::string> CleanedInPieces(std::string_view text, test::TextGenerator& generator,
                                           std::size_t longest) {
  PieceCleanup cleanup;
  std::string out(text.size() + kPieceCleanupSlack, '\0');
  char* end = out.data();
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t length = std::min(text.size() - done, 1 + generator.Below(longest));
    // Each piece in a buffer of its own, as a reader would hand it over.
    const std::string piece(text.substr(done, length));
    end = cleanup.Clean(piece, end);
    if (end == nullptr) return std::nullopt;
    done += length;
  }
  end = cleanup.Clean({}, end);
  if (end == nullptr) return std::nullopt;
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

TEST(PieceCleanup, GivesTheCleanupOfTheHeldTextForTextsWithoutControlBytes) {
  test::TextGenerator generator(109);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string header = std::string(">h\r").append(generator.FromAlphabet("\nA", length));
      const std::string longHeader = std::string(">").append(generator.FromAlphabet("AC \n", length));
      for (const std::string& text :
           {generator.FromAlphabet("ACGTacgt \r\n>\x80\xff", length + 1), header, longHeader}) {
        const std::optional<std::string> cleaned = CleanedInPieces(text, generator, 1 + length / 3);
        if (text.front() == '>' && text.find_first_of("\r\n") == std::string::npos) {
          EXPECT_FALSE(cleaned) << "a header without a line break is content: " << Escaped(text);
          continue;
        }
        ASSERT_TRUE(cleaned) << Escaped(text);
        ASSERT_TRUE(SameBytes(FormatSequence(Held(text)), *cleaned)) << "text: " << Escaped(text);
      }
    }
  }
}

TEST(PieceCleanup, DeclinesATextOnlyWhereAControlByteStandsInsideALine) {
  struct Case {
    const char* text;
    const char* cleaned;  // nullptr: declined
  };
  test::TextGenerator generator(110);
  for (const Case& c : {Case{"AC\t\nGT", "ACGT"}, Case{"\tAC\x01 \r\n \x1fGT\t", "ACGT"},
                        Case{">h\t\n\tAC", "AC"}, Case{"AC GT\n\n\t\nT", "ACGTT"},
                        Case{"AC\tGT", nullptr}, Case{"AC \t GT\nT", nullptr},
                        Case{"A\x01T", nullptr}}) {
    for (const std::size_t longest : {1, 2, 100}) {
      SCOPED_TRACE(testing::Message() << Escaped(c.text) << " in pieces of up to " << longest);
      const std::optional<std::string> cleaned = CleanedInPieces(c.text, generator, longest);
      EXPECT_EQ(cleaned.has_value(), c.cleaned != nullptr);
      if (cleaned && c.cleaned) {
        EXPECT_TRUE(SameBytes(c.cleaned, *cleaned));
      }
    }
  }
}

TEST(PieceCleanup, GivesTheCleanupOfEveryDivisionIntoRowsOrDeclines) {
  // Declined exactly when the whole-text cleanup keeps a control byte (one inside a line);
  // otherwise the cleanup of the displayed rows, however they divide the lines.
  test::TextGenerator generator(111);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string text = Held(generator.FromAlphabet("ACGTACGT \t\x01\r\n", length));
      const std::string whole = FormatSequence(text);
      const bool keepsControl =
          std::any_of(whole.begin(), whole.end(), [](char c) { return c > 0 && c < ' '; });
      const std::optional<std::string> cleaned = CleanedInPieces(text, generator, 1 + length / 3);
      ASSERT_EQ(cleaned.has_value(), !keepsControl) << Escaped(text);
      if (!cleaned) continue;
      const std::string_view body = WithoutHeader(text);
      ASSERT_TRUE(SameBytes(reference::FormatLines(body, WrappedRows(generator, body)), *cleaned))
          << Escaped(text);
    }
  }
}

TEST(TextCleanup, WritesTheCleanupOverTheTextItselfInPiecesOfAnyLength) {
  test::TextGenerator generator(112);
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{100},
                                   std::size_t{(2 << 20) + 7}}) {
    for (const std::string& text :
         {Held(generator.FromAlphabet("ACGT  acgt\r\n\t", length)),
          Held(generator.FromAlphabet("ACGT\t\x01", length))}) {
      const std::optional<std::size_t> cleanedLength = TextCleanup::Length(text);
      const std::optional<std::string> expected = CleanedInPieces(text, generator, 5000);
      ASSERT_EQ(cleanedLength.has_value(), expected.has_value());
      if (!expected) continue;
      ASSERT_EQ(*cleanedLength, expected->size());
      // Written over the text itself, in pieces of random lengths, as an editor writes it.
      std::string storage = text;
      TextCleanup cleanup(storage);
      for (std::size_t at = 0; at < *cleanedLength;) {
        const std::size_t count = std::min(*cleanedLength - at, 1 + generator.Below(3 << 20));
        cleanup.Next(count, storage.data() + at);
        at += count;
      }
      storage.resize(*cleanedLength);
      ASSERT_TRUE(SameBytes(*expected, storage));
    }
  }
}

}  // namespace
}  // namespace mirelta
