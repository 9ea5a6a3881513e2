// The rows of a reversal borrowed from its text's rows: when they can be had, that a page
// showing the same text lends its own, and the lines they write out.
#include "pages/reversal_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/progress.h"
#include "editor/editor_model.h"
#include "editor/held_text.h"
#include "editor/row_layout.h"
#include "sequence/sequence.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = BorrowedRows::Position;

// Each case lays its text out, or leaves it not laid out, and takes a null or non-null
// ReversalRowsOf as the verdict. Rows that are given must carry the width the input was laid out
// at.
TEST(ReversalRowsOf, NeedsLinesLaidOutAndNoBlankInALineWiderThanARow) {
  struct Case {
    const char* name;
    std::string text;
    int columns;  // 0: not laid out
    bool rows;
  };
  // A line as wide as the row still fits: "AC GT" is 5 long, so it passes at 5 columns and is
  // refused at 3. The ten G's beside it do wrap at 5, which does no harm as they hold no blank.
  const Case cases[] = {
      {"not laid out", "ACGT\r\nGG", 0, false},
      {"no blank", "ACGTACGT\r\nGG", 3, true},
      {"a blank in a line that fits a row", "AC GT\r\nGGGGGGGGGG", 5, true},
      {"a blank in a line wider than a row", "AC GT\r\nGG", 3, false},
      {"a blank in a line longer than a long line", std::string(20000, 'A') + " C\r\nG", 80,
       false},
      {"a long line without blanks", std::string(20000, 'A') + "\r\nG T", 80, true},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    EditorModel input;
    input.SetText(testCase.text);
    if (testCase.columns > 0) {
      // RowCount is called for its effect: it lays the input out at this width, and ReversalRowsOf
      // takes no width of its own.
      ASSERT_GT(input.RowCount(testCase.columns), 0);
    }
    const std::shared_ptr<const ReversalRows> rows = ReversalRowsOf(input);
    ASSERT_EQ(testCase.rows, rows != nullptr);
    if (rows) {
      EXPECT_EQ(testCase.columns, rows->Columns());
    }
  }
}

TEST(ReversalRowsOf, APageShowingAReversalOfTheSameTextLendsItsRows) {
  EditorModel input;
  input.SetText("ACGT\r\n\r\nGGTTA\r\nC");
  ASSERT_GT(input.RowCount(4), 0);
  const std::shared_ptr<const ReversalRows> rows = ReversalRowsOf(input);
  ASSERT_NE(nullptr, rows);
  const ViewOf shown{0, input.Source(), rows};
  // Comparing the pointers shows that the page's own object is handed back, not an equal one built
  // anew.
  EXPECT_EQ(rows, ReversalRowsOf(input, &shown));
  // A page of another function without borrowed rows lends none.
  EXPECT_NE(nullptr, ReversalRowsOf(input, &shown));
  const ViewOf complement{1, input.Source(), nullptr};
  EXPECT_NE(rows, ReversalRowsOf(input, &complement));
  // Once the text changes, the rows are its own again.
  input.SetSelection(0, 0);
  input.ReplaceSelection("T");
  // The edited text has to be laid out again before rows can be had; `shown` still holds the
  // source from before the edit, so its rows no longer match.
  ASSERT_GT(input.RowCount(4), 0);
  const std::shared_ptr<const ReversalRows> edited = ReversalRowsOf(input, &shown);
  ASSERT_NE(nullptr, edited);
  EXPECT_NE(rows, edited);
  // A run of n line breaks becomes n + 1 when reversed and held, since each CR LF turns into LF
  // CR. Here 17 bytes become 21: the runs of two breaks and of one grow to three and two.
  EXPECT_EQ(std::ssize(NormalisedCopy(ReverseSequence(std::string(input.Text())))),
            edited->TextLength());
}

/// The line starts of `text` (CR LF breaks) and, last, its end.
std::vector<Position> LineStartsOf(const std::string& text) {
  // A text of n lines gives n + 1 entries: "A\r\nC" gives 0, 3, 4. After a final break the last
  // line is empty and the end repeats: "A\r\n" gives 0, 3, 3.
  std::vector<Position> starts{0};
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    starts.push_back(static_cast<Position>(at) + 1);
  starts.push_back(static_cast<Position>(text.size()));
  return starts;
}

// Checks the written-out lines against the reversal made whole, then the borrowed rows against a
// fresh model's layout of it.
TEST(ReversalRows, WritesOutTheLinesAndRowsOfTheReversalAsHeld) {
  const std::string text =
      "\r\nAC\r\n\r\n\r\nGGTTACCA\r\n" + std::string(17000, 'C') + "\r\nT\r\n";
  const std::string reversed = NormalisedCopy(ReverseSequence(text));
  for (const int columns : {0, 3, 80}) {
    SCOPED_TRACE(columns);
    EditorModel input;
    input.SetText(text);
    ASSERT_GT(input.LineCount(columns > 0 ? columns : 80), 0);
    std::optional<BorrowedRows::Lines> lines = input.EvenLines();
    ASSERT_TRUE(lines);
    if (columns == 0) {
      // The lines alone, as of a blank-free text not laid out in rows.
      lines->columns = 0;
      lines->rows = Partitioning();
    }
    // The constructor takes the lines over, so `lines` must not be read after this.
    const ReversalRows rows(std::move(*lines));
    ASSERT_EQ(std::ssize(reversed), rows.TextLength());
    const BorrowedRows::Lines written = rows.WriteOut(nullptr);
    const std::vector<Position> starts = LineStartsOf(reversed);
    ASSERT_EQ(std::ssize(starts) - 1, written.starts.Count());
    for (std::size_t line = 0; line < starts.size(); ++line)
      ASSERT_EQ(starts[line], written.starts.Start(static_cast<Position>(line))) << line;
    std::vector<Position> longLines;
    for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
      // The length measured here includes the line's break, as it runs from one start to the next.
      if (starts[line + 1] - starts[line] > RowLayout::kLongLine) {
        longLines.push_back(static_cast<Position>(line));
      }
    }
    // Reversed, the text opens with two empty lines, "T" and another empty line, which puts the
    // 17,000 C's at index 4.
    EXPECT_EQ(std::vector<Position>{4}, longLines);
    EXPECT_EQ(longLines, written.longLines);
    EXPECT_EQ(columns, written.columns);
    if (columns == 0) continue;
    EditorModel fresh;
    fresh.SetText(reversed);
    EXPECT_EQ(fresh.RowCount(columns), written.rows.End());
    for (Position row = 0; row < fresh.RowCount(columns); ++row) {
      const EditorModel::Row expected = fresh.RowAt(row, columns);
      const BorrowedRows::Row borrowed = rows.RowAt(row);
      ASSERT_EQ(expected.start, borrowed.start) << row;
      ASSERT_EQ(expected.end, borrowed.end) << row;
    }
    for (Position position = 0; position <= fresh.TextLength(); position += 7)
      ASSERT_EQ(fresh.RowOf(position, columns), rows.RowOf(position)) << position;
  }
}

// The total is counted in bytes of the reversal, not of the input: 1,000,000 bytes in 200,000
// lines give 1,400,000, as each break is held as two.
TEST(ReversalRows, AWriteOutTellsItsProgressAndStopsWhenCancelled) {
  std::string text;
  for (int line = 0; line < 200000; ++line) text += "ACG\r\n";
  EditorModel input;
  input.SetText(text);
  ASSERT_GT(input.RowCount(10), 0);
  const std::shared_ptr<const ReversalRows> rows = ReversalRowsOf(input);
  ASSERT_NE(nullptr, rows);
  Progress progress;
  rows->WriteOut(&progress);
  EXPECT_EQ(rows->TextLength(), progress.Total());
  EXPECT_GT(progress.Done(), 0);
  Progress cancelled;
  // Cancelled before the work starts, so WriteOut has to notice it by itself and throw.
  cancelled.Cancel();
  EXPECT_THROW(rows->WriteOut(&cancelled), WorkCancelled);
}

}  // namespace
}  // namespace mirelta
