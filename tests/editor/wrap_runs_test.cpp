// The wrap of one long line kept as runs of rows: every row and the row of every offset as a
// literal word wrap gives them, from a fresh wrap and after edits re-wrapped from the row before
// them (rows falling back into step with old ones inside a run, at a run's start, or never),
// with the line read through spans of a few bytes.
#include "editor/wrap_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/line_wrapper.h"
#include "editor/piece_table.h"
#include "tests/editor/editor_reference.h"
#include "tests/editor/piece_table_support.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = WrapRuns::Position;
using test::Cut;
using test::Escaped;
using test::LiteralRows;
using test::Row;

/// The line `line` wrapped at `columns`, read through pieces of `step` bytes (0: one piece).
struct WrappedLine {
  // Wraps the line from scratch. The runs do not hand out their row count later, so the returned
  // one is kept in `rows` for the calls that need it.
  WrappedLine(const std::string& line, Position columns, std::size_t step)
      : text(Cut(line, step)), columns(columns) {
    rows = runs.Wrap(Line(), columns);
  }

  // Built anew on each call, because an edit replaces the text and with it the length.
  SourceLine Line() const { return SourceLine(text, 0, text.Length()); }

  /// Replaces `removed` bytes at `offset` by `inserted` and re-wraps; `step` as above.
  void Edit(const std::string& line, Position offset, Position removed, Position inserted,
            bool tailKept, std::size_t step) {
    // The new text must be in place before Rewrap, which reads the line as it is after the edit,
    // while `rows` still passes in the count from before it. Only then does the new count replace
    // the old.
    text = Cut(line, step);
    rows = runs.Rewrap(Line(), columns, rows, {offset, removed, inserted, tailKept});
  }

  PieceTable text;
  Position columns;
  WrapRuns runs;
  // The count that the last Wrap or Rewrap returned; RowAt, RowOf and the next Rewrap take it as
  // an argument.
  Position rows = 0;
};

/// Every row, and the row of every offset, against the literal wrap.
::testing::AssertionResult SameAsLiteralWrap(const WrappedLine& wrapped, const std::string& line) {
  // The count is compared first, so that RowAt and RowOf are then asked with a count known to be
  // right. The first difference ends the check, with the whole line in the message.
  const std::vector<Row> expected = LiteralRows(line, wrapped.columns);
  const Position count = std::ssize(expected);
  const Position length = std::ssize(line);
  if (wrapped.rows != count) {
    return ::testing::AssertionFailure()
           << wrapped.rows << " rows, expected " << count << " in " << Escaped(line);
  }
  for (Position r = 0; r < count; ++r) {
    const Row& row = expected[static_cast<std::size_t>(r)];
    const WrapRuns::Row got = wrapped.runs.RowAt(r, count, length, wrapped.columns);
    if (got.start != row.start || got.end != row.end) {
      return ::testing::AssertionFailure()
             << "row " << r << " is [" << got.start << ", " << got.end << "), expected ["
             << row.start << ", " << row.end << ") in " << Escaped(line);
    }
    // Rows are half-open, so this loop never asks for the offset at the line's end, and in an
    // empty row it asks for nothing. The check after the loops covers that offset.
    for (Position offset = row.start; offset < row.end; ++offset) {
      const Position of = wrapped.runs.RowOf(offset, count, wrapped.columns);
      if (of != r) {
        return ::testing::AssertionFailure() << "RowOf(" << offset << ") is " << of
                                             << ", expected " << r << " in " << Escaped(line);
      }
    }
  }
  // The line's end is in its last row.
  if (const Position of = wrapped.runs.RowOf(length, count, wrapped.columns); of != count - 1) {
    return ::testing::AssertionFailure() << "RowOf(the end) is " << of << " in " << Escaped(line);
  }
  return ::testing::AssertionSuccess();
}

// One piece, a piece for every byte, and pieces of five bytes, whose borders fall inside words and
// rows at most of the widths used here.
constexpr std::size_t kSteps[] = {0, 1, 5};

struct WrapCase {
  const char* name;
  std::string line;
  Position columns;
};

// The cases sit on the borders of the wrap. At 7 columns, 14 letters fill two rows exactly, 8
// leave one byte for a second row, and 50 make seven full rows and an eighth of one byte. "ACG
// TTA" also fills 7 columns, so the blank after it falls just past the row.
TEST(WrapRuns, AFreshWrapGivesTheLiteralRows) {
  const std::string words = "ACG TTA GGCA CATT G AC GTACG TT";
  const WrapCase cases[] = {
      {"words", words, 7},
      {"words, one column", words, 1},
      {"a word cut into many rows", std::string(50, 'A'), 7},
      {"a word of exactly two rows", std::string(14, 'A'), 7},
      {"a row and one byte", std::string(8, 'A'), 7},
      {"a line that fits one row", "ACGT AC", 7},
      {"a blank right at the row's end hangs", "ACGTACG TTT", 7},
      {"blanks hang at row ends", "AC       GT       TT", 4},
      {"leading blanks", "     ACGTACGTAC", 4},
      {"blanks alone", std::string(30, ' '), 4},
      {"a long word between short ones", "A " + std::string(23, 'C') + " G TT", 5},
      {"words, then a long word", words + " " + std::string(40, 'G'), 6},
      {"an empty line", "", 5},
  };
  for (const WrapCase& c : cases) {
    for (const std::size_t step : kSteps) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
      EXPECT_TRUE(SameAsLiteralWrap(WrappedLine(c.line, c.columns, step), c.line));
    }
  }
}

// `line` is the text before the edit, and `offset` and `removed` count bytes in it.
struct EditCase {
  const char* name;
  std::string line;
  Position columns;
  Position offset;
  Position removed;
  std::string inserted;
};

TEST(WrapRuns, AnEditReWrapsToTheRowsOfTheNewLine) {
  const std::string words = "ACG TTA GGCA CATT G AC GTACG TT GGG AAAA C TGCA AT CCC GA TTAG A";
  // At 7 columns the rows of this word start at multiples of 7. One byte put in at 20 moves the
  // old start 21 to 22 while the new row starts at 21, and the two stay a byte apart to the end.
  // Seven bytes move it to 28, where a new row starts too, so the old rows can serve again.
  const std::string word(60, 'A');
  // At 8 columns each word has a row to itself, as two would need 11. One more word at 6 therefore
  // adds a row and moves every later row start by 6.
  const std::string same = [] {
    std::string line;
    for (int i = 0; i < 20; ++i) line += "ACGTA ";
    return line;
  }();
  // An edit can change the row before its own. In "AC GTA CC TTT" at 5 columns, GTA starts the
  // second row because "AC GTA" needs 6; with two of its letters gone, "AC G" fits in the first. A
  // re-wrap that began at the edited row would miss this.
  const EditCase cases[] = {
      {"a blank into a long word", word, 7, 30, 0, " "},
      {"a blank out of words", words, 7, 3, 1, ""},
      {"a letter into the first row", words, 7, 0, 0, "G"},
      {"a letter at the line's end", words, 7, std::ssize(words), 0, "C"},
      {"the last byte out", words, 7, std::ssize(words) - 1, 1, ""},
      {"a row's worth into a long word", word, 7, 20, 0, std::string(7, 'C')},
      {"a row's worth out of a long word", word, 7, 20, 7, ""},
      {"a row's worth into a long word after words", "AC GT " + word, 7, 30, 0,
       std::string(7, 'C')},
      {"a word shortened to fit the row before", "AC GTA CC TTT", 5, 4, 2, ""},
      {"a byte into a long word: no row falls back into step", word, 7, 20, 0, "C"},
      {"a word into a line of equal words, shifted for good", same, 8, 6, 0, "ACGTA "},
      {"words into a long word, back in step inside its run", word, 7, 3, 0, "AC GT "},
      {"a long word into words", words, 7, 12, 0, std::string(30, 'T')},
      {"all but a few bytes out", words, 7, 4, std::ssize(words) - 8, ""},
      {"a letter replaced", words, 7, 20, 1, "T"},
      {"blanks into the row before", words, 7, 6, 0, "      "},
      {"a blank at a row's end out", "ACGTACG TTTTTTT GGGG", 7, 7, 1, ""},
  };
  for (const EditCase& c : cases) {
    std::string edited = c.line;
    edited.replace(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(c.removed),
                   c.inserted);
    // The rows must come out the same whether or not Rewrap is told that the text after the edit
    // was kept.
    for (const bool tailKept : {true, false}) {
      for (const std::size_t step : kSteps) {
        SCOPED_TRACE(std::string(c.name) + (tailKept ? "" : ", rest unknown") + ", pieces of " +
                     std::to_string(step));
        // Edit changes the runs, so each combination starts from a fresh wrap. That wrap is
        // checked first, so that a failure after the edit points to Rewrap.
        WrappedLine wrapped(c.line, c.columns, step);
        ASSERT_TRUE(SameAsLiteralWrap(wrapped, c.line));
        wrapped.Edit(edited, c.offset, c.removed, std::ssize(c.inserted), tailKept, step);
        EXPECT_TRUE(SameAsLiteralWrap(wrapped, edited));
      }
    }
  }
}

TEST(WrapRuns, ManyEditsInTurnKeepTheLiteralRows) {
  // Each edit re-wraps the runs the one before left: any run wrongly moved or kept shows up in
  // a later row or edit.
  test::TextGenerator random(31);
  const std::string longWord(45, 'G');
  const std::vector<std::string_view> pieces = {"ACGT", "A", "CCGTAGGT", " ", "   ", longWord};
  // The run of 14 letters is one longer than the wider of the two widths, so typing it forces a
  // cut inside a word at both.
  const std::vector<std::string_view> typed = {"A", " ", "AC GT", "  ", "TTTTTTTTTTTTTT", "G A"};
  for (const Position columns : {Position{6}, Position{13}}) {
    for (const std::size_t step : {std::size_t{0}, std::size_t{3}}) {
      std::string line = random.FromPieces(pieces, 2000);
      WrappedLine wrapped(line, columns, step);
      for (int edit = 0; edit < 300; ++edit) {
        SCOPED_TRACE("at " + std::to_string(columns) + " columns, pieces of " +
                     std::to_string(step) + ", edit " + std::to_string(edit));
        // The + 1 lets an edit fall at the line's end and keeps the bound above zero when the line
        // is empty.
        const std::size_t at = random.Below(line.size() + 1);
        // Bounded by what is left after `at`, so the count given to Rewrap matches what the string
        // really loses.
        const std::size_t removed = random.Below(std::min<std::size_t>(30, line.size() - at) + 1);
        // About one edit in three inserts nothing, which makes it a plain removal, or no change at
        // all if `removed` is 0 too.
        const std::string inserted =
            random.OneIn(3) ? std::string() : random.FromPieces(typed, random.Below(20) + 1);
        line.replace(at, removed, inserted);
        wrapped.Edit(line, static_cast<Position>(at), static_cast<Position>(removed),
                     std::ssize(inserted), true, step);
        // Stops at the first wrong edit, since all later ones build on the same runs.
        ASSERT_TRUE(SameAsLiteralWrap(wrapped, line));
      }
    }
  }
}

TEST(WrapRuns, ReleasedRunsAreWrappedAfreshOnTheNextEdit) {
  const std::string line = "ACG TTA GGCA CATT G AC GTACG TT";
  WrappedLine wrapped(line, 5, 0);
  // Only the runs are dropped: `rows` keeps the old count, which the Edit below still passes to
  // Rewrap although no runs are left to reuse.
  wrapped.runs.Release();
  EXPECT_TRUE(wrapped.runs.Empty());
  // The first word grows to ACGTACG, 7 letters at 5 columns, so the new line starts with a word
  // that has to be cut.
  const std::string edited = "ACGT" + line;
  wrapped.Edit(edited, 0, 0, 4, true, 0);
  EXPECT_FALSE(wrapped.runs.Empty());
  EXPECT_TRUE(SameAsLiteralWrap(wrapped, edited));
}

}  // namespace
}  // namespace mirelta
