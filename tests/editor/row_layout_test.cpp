// The editor's rows and text after random edits, compared with a literal word wrap of the
// whole text and with a plain string edited the same way (long lines among them, whose wrap is
// kept as runs: editor/wrap_runs); the row layout read through small spans; and the displayed
// lines and rows that the model gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/editor_model.h"
#include "editor/row_layout.h"
#include "editor/text_source.h"
#include "tests/editor/editor_model_fixture.h"
#include "tests/editor/editor_reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using test::EditorModelTest;
using test::Escaped;
using test::LiteralRows;
using test::Position;
using test::ReferenceEditor;
using test::Row;
using test::SameBytes;
using test::TextGenerator;

/// Compares the model's rows with the literal wrap: all of them in a small text; in a large
/// one those near `focus` (where the last edit was), an even sample and the last ones.
::testing::AssertionResult SameRows(const EditorModel& model, int columns, TextGenerator& random,
                                    Position focus = 0) {
  const std::string_view text = model.Text();
  const std::vector<Row> rows = LiteralRows(text, columns);
  const Position count = static_cast<Position>(rows.size());
  if (model.RowCount(columns) != count) {
    return ::testing::AssertionFailure()
           << "row count " << model.RowCount(columns) << ", expected " << count;
  }
  const bool lastLineEmpty = text.empty() || text.back() == '\n';
  if (model.LineCount(columns) != count - (lastLineEmpty ? 1 : 0)) {
    return ::testing::AssertionFailure() << "line count " << model.LineCount(columns);
  }
  auto rowOf = [&](Position position) {
    auto after = std::upper_bound(rows.begin(), rows.end(), position,
                                  [](Position value, const Row& row) { return value < row.start; });
    return static_cast<Position>(after - rows.begin()) - 1;
  };
  auto checkRowOf = [&](Position position) -> ::testing::AssertionResult {
    if (position < 0 || position > static_cast<Position>(text.size()))
      return ::testing::AssertionSuccess();
    if (model.RowOf(position, columns) != rowOf(position)) {
      return ::testing::AssertionFailure()
             << "RowOf(" << position << ") is " << model.RowOf(position, columns) << ", expected "
             << rowOf(position);
    }
    return ::testing::AssertionSuccess();
  };
  const Position focusRow =
      rowOf(std::clamp<Position>(focus, 0, static_cast<Position>(text.size())));
  const Position stride = std::max<Position>(1, count / 1000);
  const Position phase = static_cast<Position>(random.Below(static_cast<std::size_t>(stride)));
  for (Position r = 0; r < count; ++r) {
    const bool checked =
        count <= 4000 || std::abs(r - focusRow) <= 300 || r % stride == phase || r >= count - 20;
    if (!checked) continue;
    const EditorModel::Row row = model.RowAt(r, columns);
    const Row& expected = rows[static_cast<std::size_t>(r)];
    if (row.start != expected.start || row.end != expected.end) {
      return ::testing::AssertionFailure()
             << "row " << r << " is [" << row.start << ", " << row.end << "), expected ["
             << expected.start << ", " << expected.end << ") near "
             << Escaped(text.substr(static_cast<std::size_t>(expected.start), 40));
    }
    for (Position position : {expected.start, expected.end, expected.start + 1}) {
      if (auto result = checkRowOf(position); !result) return result;
    }
  }
  for (int i = 0; i < 50; ++i) {
    if (auto result = checkRowOf(static_cast<Position>(random.Below(text.size() + 1))); !result) {
      return result;
    }
  }
  return ::testing::AssertionSuccess();
}

struct RandomEditCase {
  const char* name;
  std::vector<std::string_view> textPieces;  // the starting text is made of these
  std::size_t length;
  std::size_t lineLength;    // when not 0, line breaks about this far apart are added
  std::size_t breakOneIn;    // one typed piece in this many holds line breaks
  std::vector<int> columns;  // the column counts used, one after another
  friend void PrintTo(const RandomEditCase& c, std::ostream* out) { *out << c.name; }
};

class RandomEdits : public ::testing::TestWithParam<RandomEditCase> {};

TEST_P(RandomEdits, RowsMatchALiteralWrapAndTextMatchesAPlainString) {
  const RandomEditCase& c = GetParam();
  TextGenerator random(2024);
  static const std::string longWord(300, 'G');
  static const std::vector<std::string_view> plainPieces = {"A",
                                                            "C",
                                                            "T",
                                                            " ",
                                                            "  ",
                                                            "AC GT",
                                                            "",
                                                            longWord,
                                                            "A A A A A A A A ",
                                                            "ACGTACGTACGTACGTACGTACGT"};
  static const std::vector<std::string_view> breakPieces = {
      "\r\n", "\n", "\r", "ACGT\r\nAC GT\r\n", "\r\n\r\n", "AC\r"};

  std::string start = random.FromPieces(c.textPieces, c.length);
  if (c.lineLength > 0) {
    for (std::size_t at = c.lineLength; at < start.size(); at += c.lineLength + random.Below(60)) {
      start.insert(at - 30, "\r\n");
    }
  }
  EditorModel model;
  model.SetText(start);
  ReferenceEditor reference(std::string(model.Text()));
  ASSERT_TRUE(SameBytes(start, model.Text()));

  std::size_t columnIndex = 0;
  int columns = c.columns[0];
  for (int step = 0; step < 400; ++step) {
    const Position length = static_cast<Position>(reference.Text().size());
    // A fresh selection before each edit, so that every edit is an undo step of its own.
    Position anchor =
        reference.Mended(static_cast<Position>(random.Below(static_cast<std::size_t>(length) + 1)));
    Position caret = random.OneIn(3)
                         ? reference.Mended(anchor + static_cast<Position>(random.Below(40)) - 20)
                         : anchor;
    if (length > 0) model.SetSelection(anchor == 0 ? length : 0, anchor == 0 ? length : 0);
    model.SetSelection(anchor, caret);
    ASSERT_EQ(model.Anchor(), anchor);
    ASSERT_EQ(model.Caret(), caret);
    const Position selectionStart = std::min(anchor, caret);
    const Position selectionEnd = std::max(anchor, caret);

    std::string action;
    switch (random.Below(8)) {
      case 0:
      case 1:
      case 2: {
        const std::string_view typed = random.OneIn(c.breakOneIn)
                                           ? breakPieces[random.Below(breakPieces.size())]
                                           : plainPieces[random.Below(plainPieces.size())];
        action = "type " + Escaped(typed);
        model.ReplaceSelection(typed);
        reference.Replace(selectionStart, selectionEnd, typed);
        break;
      }
      case 3:
        action = "backspace";
        model.DeleteBackward();
        reference.DeleteBackward(selectionStart, selectionEnd);
        break;
      case 4:
        action = "delete";
        model.DeleteForward();
        reference.DeleteForward(selectionStart, selectionEnd);
        break;
      case 5:
        action = "undo";
        model.Undo();
        reference.Undo();
        break;
      case 6:
        action = "redo";
        model.Redo();
        reference.Redo();
        break;
      case 7:
        columnIndex = (columnIndex + 1) % c.columns.size();
        columns = c.columns[columnIndex];
        action = "columns " + std::to_string(columns);
        break;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + action + " at " + std::to_string(anchor) +
                 ".." + std::to_string(caret));
    ASSERT_TRUE(SameBytes(reference.Text(), model.Text()));
    ASSERT_EQ(model.CanUndo(), reference.CanUndo());
    ASSERT_EQ(model.CanRedo(), reference.CanRedo());
    ASSERT_TRUE(SameRows(model, columns, random, selectionStart));
  }
}

// Lines over 16 KB keep their wrap and are re-wrapped from an edit on; shorter ones are
// wrapped when asked; lines without blanks follow by arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomEdits,
    ::testing::Values(
        RandomEditCase{"LongLineWithWords",
                       {"ACGT", "A", "CCGTAGGT", " ", "  ", "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"},
                       40000,
                       0,
                       30,
                       {7, 3, 20, 1}},
        RandomEditCase{"LongLineWithoutBlanks", {"ACGT", "G"}, 40000, 0, 30, {10, 1, 64}},
        RandomEditCase{
            "LongLineFewBlanks",
            {"ACGTACGTACGTACGTACGT", "ACGTACGTACGTACGTACGTACGTACGTACGTACGT", "ACGT ", "ACG"},
            50000,
            0,
            30,
            {13, 6}},
        RandomEditCase{
            "ManyShortLines", {"ACGT", "AC GT", "\r\n", "A\r\n", " "}, 8000, 0, 3, {5, 2, 40}},
        RandomEditCase{"LinesAroundTheLongLimit",
                       {"ACGTACGTACGTACGT", "A C ", "TTTTTTTT"},
                       70000,
                       16384,
                       20,
                       {9, 30}},
        RandomEditCase{"BlanksOnly", {" ", "  ", "A"}, 20000, 0, 30, {4, 1}},
        RandomEditCase{"WideColumns",
                       {"ACGT", " ", "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG"},
                       50000,
                       25000,
                       10,
                       {20000, 100}}));

TEST(RowLayout, BlankTypedIntoAndRemovedFromALongLine) {
  EditorModel model;
  TextGenerator random(5);
  model.SetText(random.FromAlphabet("ACGT", 100003));
  ASSERT_TRUE(SameRows(model, 70, random));
  model.SetSelection(50000, 50000);
  model.ReplaceSelection(" ");
  ASSERT_TRUE(SameRows(model, 70, random));
  model.ReplaceSelection("ACGT");
  ASSERT_TRUE(SameRows(model, 70, random));
  model.SetSelection(50001, 50001);
  model.DeleteBackward();
  ASSERT_TRUE(SameRows(model, 70, random));
  model.ReplaceSelection("\r\n");  // split the line, then join it again
  ASSERT_TRUE(SameRows(model, 70, random));
  model.DeleteBackward();
  ASSERT_TRUE(SameRows(model, 70, random));
  EXPECT_EQ(model.RowCount(70), (100007 + 69) / 70);
}

// Lines kept from long lines without blanks have none, so an edit across lines counts blanks
// only in the inserted bytes there; those must count, before a new break and after it.
TEST(RowLayout, BlanksTypedAcrossBreaksOfLongLinesWithoutBlanks) {
  struct Case {
    const char* name;
    Position from, to;  // the selection typed over; the first line break is at 20000
    std::string_view typed;
  };
  const Case cases[] = {
      {"join two lines", 19990, 20012, "A C"},
      {"break a line, blanks after", 10000, 10000, "\r\nA C"},
      {"break a line, blanks before", 10000, 10000, "A C\r\n"},
      {"join and break", 19990, 20012, "G T\r\nA C"},
  };
  TextGenerator random(11);
  const std::string text = random.FromAlphabet("ACGT", 20000) + "\r\n" +
                           random.FromAlphabet("ACGT", 20000) + "\r\n" +
                           random.FromAlphabet("ACGT", 20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorModel model;
    model.SetText(text);
    ASSERT_TRUE(SameRows(model, 70, random));
    model.SetSelection(c.from, c.to);
    model.ReplaceSelection(c.typed);
    EXPECT_TRUE(SameRows(model, 70, random, c.from));
  }
}

// ---- The row layout read through spans ----

/// A text handed out in pieces of `piece` bytes, each copied into one room that the next Span
/// call reuses, as a source that makes its bytes on demand may: a scan that takes one span
/// for more than a piece, or keeps a span past the next call, reads wrong bytes.
class PiecewiseSource final : public TextSource {
 public:
  PiecewiseSource(std::string_view text, Position piece) : text_(text), piece_(piece) {}

  Position Length() const override { return static_cast<Position>(text_.size()); }
  std::string_view Span(Position at, Position end) const override {
    const Position pieceEnd = (at / piece_ + 1) * piece_;
    room_.assign(text_.substr(static_cast<std::size_t>(at),
                              static_cast<std::size_t>(std::min(end, pieceEnd) - at)));
    return room_;
  }

 private:
  std::string_view text_;
  Position piece_;
  mutable std::string room_;
};

/// Compares every row of `layout` over `source` with the literal wrap of `text`, and the row
/// of every row's start, its second byte and its end.
::testing::AssertionResult SameRowsThroughSpans(RowLayout& layout, const TextSource& source,
                                                std::string_view text, Position columns) {
  const std::vector<Row> rows = LiteralRows(text, columns);
  const Position count = static_cast<Position>(rows.size());
  if (layout.RowCount(source, columns) != count) {
    return ::testing::AssertionFailure() << "row count " << layout.RowCount(source, columns)
                                         << ", expected " << count << " at " << columns;
  }
  for (Position r = 0; r < count; ++r) {
    const RowLayout::Row row = layout.RowAt(source, r, columns);
    const Row& expected = rows[static_cast<std::size_t>(r)];
    if (row.start != expected.start || row.end != expected.end) {
      return ::testing::AssertionFailure()
             << "row " << r << " is [" << row.start << ", " << row.end << "), expected ["
             << expected.start << ", " << expected.end << ") at " << columns << " near "
             << Escaped(text.substr(static_cast<std::size_t>(expected.start), 40));
    }
  }
  for (Position r = 0; r < count; ++r) {
    const Row& row = rows[static_cast<std::size_t>(r)];
    // The row's end is the next row's start, or a line break's (still row r), or the text's.
    const Position next = r + 1 < count && rows[static_cast<std::size_t>(r) + 1].start == row.end
                              ? r + 1
                              : r;
    std::vector<std::pair<Position, Position>> probes = {{row.start, r}, {row.end, next}};
    if (row.end - row.start >= 2) probes.push_back({row.start + 1, r});
    for (auto [position, expected] : probes) {
      if (layout.RowOf(source, position, columns) != expected) {
        return ::testing::AssertionFailure()
               << "RowOf(" << position << ") is " << layout.RowOf(source, position, columns)
               << ", expected " << expected << " at " << columns;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct SpanEdit {
  Position position;
  Position removed;
  std::string inserted;
};

struct SpanEditCase {
  const char* name;
  std::vector<SpanEdit> edits;  // applied in order, each at positions of the text before it
};

// Short lines, a long line of words, a long line without blanks, short lines: every scan of
// the layout (line starts, blank counts, short lines joined, long lines wrapped and re-wrapped
// a span at a time) meets joins of spans everywhere, in rows and across line breaks.
TEST(RowLayout, ReadThroughSmallSpansMatchesTheLiteralWrap) {
  TextGenerator random(17);
  static const std::vector<std::string_view> shortPieces = {"ACGT", "AC GT", " ", "  ",
                                                            "TTTTTTTTTTTTTTTTTTTTTTTTT"};
  static const std::string longWord(90, 'G');  // cut into rows at either column count
  static const std::vector<std::string_view> wordPieces = {"ACGT", "A",  "CCGTAGGT",
                                                           " ",    "  ", longWord};
  auto shortLines = [&](int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
      lines += random.FromPieces(shortPieces, random.Below(160)) + "\r\n";
    return lines;
  };
  const std::string head = shortLines(30);
  const std::string words = random.FromPieces(wordPieces, 40000);
  const std::string bases = random.FromAlphabet("ACGT", 40000);
  const std::string base = head + words + "\r\n" + bases + "\r\n" + shortLines(30);
  const Position second = static_cast<Position>(head.find("\r\n")) + 2;  // a short line
  const Position w = static_cast<Position>(head.size());             // the line of words
  const Position b = w + static_cast<Position>(words.size()) + 2;    // the line without blanks
  const std::string paste = shortLines(5) + random.FromPieces(wordPieces, 30000) + "\r\n" +
                            shortLines(5);

  const SpanEditCase cases[] = {
      {"nothing", {}},
      {"a blank into the line of words", {{w + 20000, 0, " "}}},
      {"a word into the line of words, then out", {{w + 20001, 0, "ACGTAC"}, {w + 20001, 6, ""}}},
      {"bytes with blanks out of the line of words", {{w + 100, 400, ""}}},
      {"a blank into the line without blanks, then out", {{b + 20000, 0, " "}, {b + 20000, 1, ""}}},
      {"the line of words split, then joined", {{w + 30000, 0, "\r\n"}, {w + 30000, 2, ""}}},
      {"the long lines joined over blanks", {{b - 10, 12, "A C"}}},
      {"a paste of lines into a short line", {{second, 0, paste}}},
      {"a short line grown long", {{0, 0, random.FromPieces(wordPieces, 20000)}}},
      {"the line of words cut short", {{w + 10, 30000, ""}}},
      {"everything removed", {{0, static_cast<Position>(base.size()), ""}}},
  };
  const Position pieces[] = {1, 2, 3, 7, 4099};
  for (const SpanEditCase& c : cases) {
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(pieces[i]));
      // Rows laid out at one column count before an edit are brought up to date by it; those
      // at the other are laid out afresh.
      std::array<Position, 2> columns = {7, 70};
      if (i % 2 == 1) std::swap(columns[0], columns[1]);
      std::string text = base;
      RowLayout layout;
      ASSERT_TRUE(SameRowsThroughSpans(layout, PiecewiseSource(text, pieces[i]), text, columns[0]));
      for (const SpanEdit& edit : c.edits) {
        const std::string removed = text.substr(static_cast<std::size_t>(edit.position),
                                                static_cast<std::size_t>(edit.removed));
        text.replace(static_cast<std::size_t>(edit.position),
                     static_cast<std::size_t>(edit.removed), edit.inserted);
        const PiecewiseSource source(text, pieces[i]);
        layout.Replace(source, edit.position, removed, std::ssize(edit.inserted));
        ASSERT_TRUE(SameRowsThroughSpans(layout, source, text, columns[0]));
        ASSERT_TRUE(SameRowsThroughSpans(layout, source, text, columns[1]));
        std::swap(columns[0], columns[1]);
      }
    }
  }
}

// ---- Displayed lines and rows through the model ----

TEST_F(EditorModelTest, RowsFollowAReplaceAsTheyWouldARebuild) {
  // A small replace moves the rows outside it as an edit does; one that would split a CR LF
  // pair, or has lone line breaks, rebuilds them. Either way they are the rows of the new text.
  struct Case {
    const char* name;
    std::string held;
    std::string written;
  };
  const std::string words = "ACG TTA GGC CAT " + std::string(40, 'A') + " TT\r\nGG CC\r\n";
  for (const Case& c :
       {Case{"LetterTakenOut", words, words.substr(0, 5) + words.substr(6)},
        Case{"BlankTakenOut", words, words.substr(0, 3) + words.substr(4)},
        Case{"LineBreakAdded", words, words.substr(0, 8) + "\r\n" + words.substr(8)},
        Case{"LineBreakTakenOut", words, words.substr(0, 59) + words.substr(61)},
        Case{"AfterCarriageReturn", "AC\r\nGT", "AC\r\r\nGT"},
        Case{"LoneBreaks", words, "AC\nGT\rTT"}}) {
    SCOPED_TRACE(c.name);
    EditorModel kept;
    kept.SetText(c.held);
    ASSERT_GT(kept.RowCount(7), 0);  // rows known before the replace
    kept.SetText(c.written);
    EditorModel rebuilt;
    rebuilt.SetText(kept.Text());
    ASSERT_EQ(kept.RowCount(7), rebuilt.RowCount(7));
    for (Position row = 0; row < rebuilt.RowCount(7); ++row) {
      EXPECT_EQ(kept.RowAt(row, 7).start, rebuilt.RowAt(row, 7).start) << "row " << row;
      EXPECT_EQ(kept.RowAt(row, 7).end, rebuilt.RowAt(row, 7).end) << "row " << row;
    }
  }
}

struct LinesCase {
  const char* name;
  std::string text;
  int columns;
  std::vector<std::string> lines;
  friend void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }
};

class DisplayedLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DisplayedLines, CountAndContent) {
  const LinesCase& c = GetParam();
  EditorModel model;
  model.SetText(c.text);
  ASSERT_EQ(model.LineCount(c.columns), static_cast<Position>(c.lines.size()));
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(model.Line(static_cast<Position>(i), c.columns), c.lines[i]) << "line " << i;
  }
  EXPECT_EQ(model.Line(-1, c.columns), "");
  EXPECT_EQ(model.Line(static_cast<Position>(c.lines.size()), c.columns), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayedLines,
    ::testing::Values(
        LinesCase{"Empty", "", 10, {}}, LinesCase{"FinalBreakNotALine", "ACGT\r\n", 10, {"ACGT"}},
        LinesCase{"OnlyABreak", "\r\n", 10, {""}},
        LinesCase{"EmptyLinesInside", "A\r\n\r\nB", 10, {"A", "", "B"}},
        LinesCase{"TwoFinalBreaks", "A\r\n\r\n", 10, {"A", ""}},
        LinesCase{"WordCutAtWidth", "ACGTACGTAC", 4, {"ACGT", "ACGT", "AC"}},
        LinesCase{"ExactWidth", "ACGT\r\nAC", 4, {"ACGT", "AC"}},
        LinesCase{"BreakAfterBlank", "AB CDE", 4, {"AB ", "CDE"}},
        LinesCase{"WordsThatFitStay", "AB CD EF", 5, {"AB CD ", "EF"}},
        LinesCase{"BlanksHangAtRowEnd", "AB     CD", 3, {"AB     ", "CD"}},
        LinesCase{"BlankAtWidthHangs", "ABC DEF", 3, {"ABC ", "DEF"}},
        LinesCase{"LongWordAfterShortOne", "A BCDEFGH", 4, {"A ", "BCDE", "FGH"}},
        LinesCase{"LeadingBlanks", "  ABCDEFG", 4, {"  ", "ABCD", "EFG"}},
        LinesCase{"OnlyBlanks", "       ", 3, {"       "}},
        LinesCase{"TrailingBlanksOfLine", "ABCD  \r\nEF", 4, {"ABCD  ", "EF"}},
        LinesCase{"OneColumn", "AB C", 1, {"A", "B ", "C"}},
        LinesCase{"ColumnsBelowOneCountAsOne", "ACG", 0, {"A", "C", "G"}},
        LinesCase{"TabIsNoBlank", "AB\tCDEF", 4, {"AB\tC", "DEF"}},
        LinesCase{"ReadCutAt4096", std::string(5000, 'A'), 10000, {std::string(4096, 'A')}}));

TEST_F(EditorModelTest, RowsCountTheLastEmptyLine) {
  Start("ACGT\r\n");
  EXPECT_EQ(model_.RowCount(10), 2);
  EXPECT_EQ(model_.LineCount(10), 1);
  EXPECT_EQ(model_.RowAt(1, 10).start, 6);
  EXPECT_EQ(model_.RowOf(6, 10), 1);
  Start("");
  EXPECT_EQ(model_.RowCount(10), 1);
  EXPECT_EQ(model_.RowOf(0, 10), 0);
}

TEST_F(EditorModelTest, PositionAtARowEndBelongsToTheNextRowUnlessTheLineEnds) {
  Start("ACGTACGTAC\r\nGG");
  EXPECT_EQ(model_.RowOf(3, 4), 0);
  EXPECT_EQ(model_.RowOf(4, 4), 1);   // end of row 0, start of row 1
  EXPECT_EQ(model_.RowOf(10, 4), 2);  // end of the line: its last row
  EXPECT_EQ(model_.RowOf(12, 4), 3);
  EXPECT_EQ(model_.RowOf(14, 4), 3);  // end of the text
  EXPECT_EQ(model_.RowAt(2, 4).start, 8);
  EXPECT_EQ(model_.RowAt(2, 4).end, 10);
  EXPECT_EQ(model_.RowAt(99, 4).start, 12);  // clamped to the last row
}

}  // namespace
}  // namespace mirelta
