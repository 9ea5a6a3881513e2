// The Input's whole-text commands as writers: a conversion written piece by piece from a text
// of many pieces, the header line Format drops, and Format over the displayed lines read a
// window of lines at a time.
#include "pages/input_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_model.h"
#include "sequence/sequence.h"
#include "tests/editor/piece_table_support.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = EditorModel::Position;

TEST(MappedPieces, WriteTheMapOfEveryPieceInAnyOrder) {
  const std::string text = "acgtu\r\nACGTU xyz\r\n";
  for (const std::size_t step : {0, 1, 3, 7}) {
    const PieceTable pieces = test::Cut(text, step);
    for (const ByteMap map : {ByteMap::kToRna, ByteMap::kToDna, ByteMap::kToUpper,
                              ByteMap::kToLower, ByteMap::kComplement}) {
      const EditorModel::PieceWriter write = MappedPieces(pieces, map);
      std::string written(text.size(), '\0');
      // From the end down, in pieces that cross the text's own.
      for (Position to = static_cast<Position>(text.size()); to > 0;) {
        const Position from = std::max<Position>(0, to - 4);
        write(from, to, written.data() + from);
        to = from;
      }
      std::string expected(text.size(), '\0');
      MapPiece(map, text, 0, text.size(), expected.data());
      EXPECT_TRUE(test::SameBytes(expected, written)) << "pieces of " << step;
    }
  }
}

TEST(HeaderEnd, IsTheCarriageReturnAfterALeadingHeader) {
  struct Case {
    const char* text;
    std::optional<Position> expected;
  };
  const Case cases[] = {
      {">seq one\r\nACGT", 8},
      {">\r\nACGT", 1},
      {">seq\nACGT\r\nTT", 9},  // a lone LF ends no header here: the first CR does
      {">seq without a break", std::nullopt},
      {"ACGT\r\n>seq\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& testCase : cases) {
    for (const std::size_t step : {0, 1, 2}) {
      EXPECT_EQ(testCase.expected, HeaderEnd(test::Cut(testCase.text, step)))
          << test::Escaped(testCase.text) << ", pieces of " << step;
    }
  }
}

/// FormatLines of the whole text over every displayed line at `columns`.
std::string FormatOfRows(const EditorModel& model, int columns) {
  const std::string text(model.Text());
  std::vector<LineSpan> lines;
  for (Position row = 0; row < model.LineCount(columns); ++row) {
    const EditorModel::Row extent = model.RowAt(row, columns);
    lines.push_back({static_cast<std::size_t>(extent.start),
                     static_cast<std::size_t>(extent.end - extent.start)});
  }
  return FormatLines(text, lines);
}

TEST(FormatDisplayedLines, IsFormatLinesOverTheRows) {
  // Tabs and other control bytes inside lines, where the rows decide what is dropped, and
  // blanks that wrap; texts over the 1 MB window, so that lines fall on both sides of it.
  test::TextGenerator generator(811);
  for (const std::size_t length : {std::size_t{0}, std::size_t{200}, std::size_t{3'000'017}}) {
    const std::string text =
        generator.FromAlphabet("ACGT ACGT\t\x01 acgt\r\n", length) + "\r\nAC\tGT";
    EditorModel model;
    model.SetText(text);
    for (const int columns : {1, 7, 60}) {
      if (columns == 1 && length > 200) continue;  // millions of rows, and nothing new
      EXPECT_TRUE(test::SameBytes(FormatOfRows(model, columns),
                                  FormatDisplayedLines(model, columns)))
          << "length " << length << ", columns " << columns;
    }
  }
}

}  // namespace
}  // namespace mirelta
