// The editor's rows and text after random edits, compared with a literal word wrap of the
// whole text and with a plain string edited the same way; and the partitioning under the
// rows, compared with a plain vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "controls/editor_model.h"
#include "controls/partitioning.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = EditorModel::Position;
using test::Escaped;
using test::SameBytes;
using test::TextGenerator;

// Half-open: `end` counts the blanks that hang after the words, but not the CR LF that ends the
// line.
struct Row {
  Position start;
  Position end;
};

/// Word wrap as the editor states it, one row at a time over the whole text.
std::vector<Row> LiteralRows(std::string_view text, Position columns) {
  // Kept simple and free of state so that it can serve as the measure: it wraps the whole text
  // anew on each call and shares nothing with the model.
  std::vector<Row> rows;
  std::size_t lineStart = 0;
  while (true) {
    const std::size_t lineBreak = text.find("\r\n", lineStart);
    const std::size_t lineEnd = lineBreak == std::string_view::npos ? text.size() : lineBreak;
    std::size_t start = lineStart;
    // An empty line still takes one row, which the loop below would not give. So "A\r\n" has two
    // rows, [0, 1) and [3, 3).
    if (start == lineEnd)
      rows.push_back({static_cast<Position>(start), static_cast<Position>(start)});
    while (start < lineEnd) {
      const std::size_t width = static_cast<std::size_t>(columns);
      std::size_t end;
      // A rest of exactly `columns` characters fits too. Past this test, start + width lies before
      // lineEnd, so reading text[start + width] below stays within the line.
      if (lineEnd - start <= width) {
        end = lineEnd;  // the rest fits
      } else if (text[start + width] == ' ') {
        // With 4 columns "ACGT  AC" gives [0, 6) and [6, 8): both blanks stay on the first row,
        // which is then longer than the width, and the next row starts with a letter.
        end = start + width;  // the words fit; the blanks after them hang
        while (end < lineEnd && text[end] == ' ') ++end;
      } else {
        // With 5 columns "AC GTA" steps back from 5 to 3, just after the blank, and the row is [0,
        // 3). With 4 columns "ACGTAC" has no blank to stop at, so `end` comes back to `start` and
        // is set to 4; otherwise the row would be empty and the loop would not advance.
        end = start + width;  // break after the last blank, or cut a word too long for a row
        while (end > start && text[end - 1] != ' ') --end;
        if (end == start) end = start + width;
      }
      rows.push_back({static_cast<Position>(start), static_cast<Position>(end)});
      start = end;
    }
    // Tested after the rows of the line are added, so the last line, which has no break, is
    // included. After a final break lineStart equals the text's size, and one more round adds the
    // empty last row.
    if (lineBreak == std::string_view::npos) return rows;
    lineStart = lineBreak + 2;
  }
}

/// Compares the model's rows with the literal wrap: all of them in a small text; in a large
/// one those near `focus` (where the last edit was), an even sample and the last ones.
::testing::AssertionResult SameRows(const EditorModel& model, int columns, TextGenerator& random,
                                    Position focus = 0) {
  const std::string_view text = model.Text();
  const std::vector<Row> rows = LiteralRows(text, columns);
  const Position count = static_cast<Position>(rows.size());
  // Comes first because the loop below asks the model for as many rows as the literal wrap has.
  if (model.RowCount(columns) != count) {
    return ::testing::AssertionFailure()
           << "row count " << model.RowCount(columns) << ", expected " << count;
  }
  // The line count leaves out the empty row after a final break: "A\r\n" has 2 rows and 1 line,
  // and an empty text has 1 row and 0 lines.
  const bool lastLineEmpty = text.empty() || text.back() == '\n';
  if (model.LineCount(columns) != count - (lastLineEmpty ? 1 : 0)) {
    return ::testing::AssertionFailure() << "line count " << model.LineCount(columns);
  }
  // Finds the last row that starts at or before the position. Where a line wraps, the end of one
  // row is the start of the next and belongs to the next: "ACGTAC" in 4 columns has position 4 in
  // row 1. A position at the end of a line, or between its CR and LF, stays with the row before
  // the break.
  auto rowOf = [&](Position position) {
    auto after = std::upper_bound(rows.begin(), rows.end(), position,
                                  [](Position value, const Row& row) { return value < row.start; });
    return static_cast<Position>(after - rows.begin()) - 1;
  };
  // Positions outside the text are skipped, not failed, because the loop below also tries start +
  // 1, which lies past the end of the text for an empty last row.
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
  // The focus was measured before the edit, and the text may be shorter by now, hence the clamp.
  const Position focusRow =
      rowOf(std::clamp<Position>(focus, 0, static_cast<Position>(text.size())));
  // With 10000 rows the stride is 10 and about 1000 rows are sampled. The random phase picks other
  // rows from call to call. The stride is at least 1 because it is used as a divisor.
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
    // The edges are where a row lookup is most easily off by one. `end` belongs to the next row
    // after a wrap but to this one at the end of a line.
    for (Position position : {expected.start, expected.end, expected.start + 1}) {
      if (auto result = checkRowOf(position); !result) return result;
    }
  }
  // Also tries positions in the middle of rows and in rows the sample passed over, up to and
  // including the end of the text.
  for (int i = 0; i < 50; ++i) {
    if (auto result = checkRowOf(static_cast<Position>(random.Below(text.size() + 1))); !result) {
      return result;
    }
  }
  return ::testing::AssertionSuccess();
}

/// The user's edits on a plain string, with the undo history as a list of texts.
class ReferenceEditor {
 public:
  // The history starts with one text, so states_[current_] is valid from the beginning, and the
  // starting text cannot be undone.
  explicit ReferenceEditor(std::string text) : states_{std::move(text)} {}

  const std::string& Text() const { return states_[current_]; }
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }

  // Where a caret asked for at this position should stand: within the text and never between CR
  // and LF. In "A\r\nC" position 2 becomes 3. The random test mends its positions first, so it can
  // demand that the model takes them unchanged.
  Position Mended(Position position) const {
    const std::string& text = Text();
    position = std::clamp<Position>(position, 0, static_cast<Position>(text.size()));
    const std::size_t at = static_cast<std::size_t>(position);
    if (at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n') ++position;
    return position;
  }

  // Expects start <= end, neither of them inside a CR LF pair. CR LF, a lone CR and a lone LF each
  // become one CR LF, so "AC\r" is inserted as "AC\r\n".
  void Replace(Position start, Position end, std::string_view typed) {
    std::string normalised;
    for (std::size_t i = 0; i < typed.size(); ++i) {
      if (typed[i] == '\r' || typed[i] == '\n') {
        normalised += "\r\n";
        // Skips the LF of a pair; without this "\r\n" would be inserted as two breaks.
        if (typed[i] == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
      } else {
        normalised += typed[i];
      }
    }
    // Typing nothing at a bare caret adds no undo step. Typing nothing over a selection deletes it
    // and does add one.
    if (normalised.empty() && start == end) return;
    std::string text = Text();
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start),
                 normalised);
    Push(std::move(text));
  }

  // A selection is deleted as a whole; otherwise the character before the caret goes, with CR LF
  // counting as one. At the start of the text nothing happens and no undo step is added.
  void DeleteBackward(Position start, Position end) {
    if (start != end) return Replace(start, end, "");
    if (start == 0) return;
    // The test for 2 must come first: at position 1, start - 2 would turn into a huge index and
    // compare would throw.
    const bool pair =
        start >= 2 && Text().compare(static_cast<std::size_t>(start - 2), 2, "\r\n") == 0;
    Replace(start - (pair ? 2 : 1), start, "");
  }

  void DeleteForward(Position start, Position end) {
    if (start != end) return Replace(start, end, "");
    if (start == static_cast<Position>(Text().size())) return;
    // Needs no test of its own for the last character: compare shortens the piece to what is left,
    // and one character never equals the pair.
    const bool pair = Text().compare(static_cast<std::size_t>(start), 2, "\r\n") == 0;
    Replace(start, start + (pair ? 2 : 1), "");
  }

  void Undo() {
    if (CanUndo()) --current_;
  }
  void Redo() {
    if (CanRedo()) ++current_;
  }

 private:
  // An edit after an undo drops the texts that could have been redone. From A, B, C with current_
  // at 1, pushing D leaves A, B, D and current_ at 2.
  void Push(std::string text) {
    states_.resize(current_ + 1);
    states_.push_back(std::move(text));
    ++current_;
  }

  // Whole texts, not changes: costly, but undo and redo are then a mere step of the index.
  // current_ stays below the size of the list.
  std::vector<std::string> states_;
  std::size_t current_ = 0;
};

struct RandomEditCase {
  const char* name;
  std::vector<std::string_view> textPieces;  // the starting text is made of these
  std::size_t length;
  std::size_t lineLength;    // when not 0, line breaks about this far apart are added
  std::size_t breakOneIn;    // one typed piece in this many holds line breaks
  std::vector<int> columns;  // the column counts used, one after another
  // gtest finds this by the type of its argument and prints the case by name in its messages, not
  // as raw bytes.
  friend void PrintTo(const RandomEditCase& c, std::ostream* out) { *out << c.name; }
};

// Empty; the model and the reference live in the test body, so each case starts with new ones.
class RandomEdits : public ::testing::TestWithParam<RandomEditCase> {};

// Makes the same 400 random steps on the model and on the reference. After each step the texts,
// the undo and redo states and the rows at the current width must agree.
TEST_P(RandomEdits, RowsMatchALiteralWrapAndTextMatchesAPlainString) {
  const RandomEditCase& c = GetParam();
  TextGenerator random(2024);
  // Longer than most of the widths used, so it must be cut: 7 columns need 43 rows for it. The
  // piece list below keeps a view of this string, so it has to be static and come first.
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
  // Holds the forms Replace has to normalise, among them a lone CR at the very end of a piece.
  static const std::vector<std::string_view> breakPieces = {
      "\r\n", "\n", "\r", "ACGT\r\nAC GT\r\n", "\r\n\r\n", "AC\r"};

  std::string start = random.FromPieces(c.textPieces, c.length);
  if (c.lineLength > 0) {
    // Breaks go in at at - 30, which gives a first line of lineLength - 30 and later ones of
    // lineLength - 2 to lineLength + 57. For 16384 the lines thus fall on both sides of the limit.
    // A lineLength of less than 30 would make at - 30 wrap around.
    for (std::size_t at = c.lineLength; at < start.size(); at += c.lineLength + random.Below(60)) {
      start.insert(at - 30, "\r\n");
    }
  }
  EditorModel model;
  model.SetText(start);
  // Starts from the text the model holds; the assertion after it shows that SetText kept `start`
  // byte for byte.
  ReferenceEditor reference(std::string(model.Text()));
  ASSERT_TRUE(SameBytes(start, model.Text()));

  std::size_t columnIndex = 0;
  int columns = c.columns[0];
  for (int step = 0; step < 400; ++step) {
    const Position length = static_cast<Position>(reference.Text().size());
    // A fresh selection before each edit, so that every edit is an undo step of its own.
    Position anchor =
        reference.Mended(static_cast<Position>(random.Below(static_cast<std::size_t>(length) + 1)));
    // One time in three the caret lies from 20 before to 19 after the anchor, so selections run
    // both ways; Mended keeps it in the text and out of a CR LF pair.
    Position caret = random.OneIn(3)
                         ? reference.Mended(anchor + static_cast<Position>(random.Below(40)) - 20)
                         : anchor;
    // Moves the selection elsewhere first, so that setting it to the anchor is a real move even if
    // the caret already stood there. The reference adds one state per edit, so typing that the
    // model joined into one undo step would make the two histories differ. An empty text has no
    // other place to move to.
    if (length > 0) model.SetSelection(anchor == 0 ? length : 0, anchor == 0 ? length : 0);
    model.SetSelection(anchor, caret);
    ASSERT_EQ(model.Anchor(), anchor);
    ASSERT_EQ(model.Caret(), caret);
    const Position selectionStart = std::min(anchor, caret);
    const Position selectionEnd = std::max(anchor, caret);

    std::string action;
    // Three of the eight values type, so the text tends to grow, and the others have one value
    // each.
    switch (random.Below(8)) {
      case 0:
      case 1:
      case 2: {
        const std::string_view typed = random.OneIn(c.breakOneIn)
                                           ? breakPieces[random.Below(breakPieces.size())]
                                           : plainPieces[random.Below(plainPieces.size())];
        action = "type " + Escaped(typed);
        model.ReplaceSelection(typed);
        // Gets the piece as typed, not the model's form of it, so the line breaks are normalised
        // twice, independently.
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
        // No edit here: the same text is asked for at another width, and the edits that follow
        // then work on rows of that width.
        columnIndex = (columnIndex + 1) % c.columns.size();
        columns = c.columns[columnIndex];
        action = "columns " + std::to_string(columns);
        break;
    }
    // Adds the step, the action and the selection to the message of a failure in the assertions
    // below; it ends with this round of the loop.
    SCOPED_TRACE("step " + std::to_string(step) + ": " + action + " at " + std::to_string(anchor) +
                 ".." + std::to_string(caret));
    // Asserts and does not merely expect, since later steps would mean nothing once the two texts
    // differ. The text comes first because the rows are checked against a wrap of the model's own
    // text.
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

// Takes a line without a blank through the change to one with a blank and back. Each check asks
// for the rows before the next edit, and with about 1430 rows, under the 4000 of SameRows, none is
// left out.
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
  // Just after the blank at 50000, so the backspace removes the blank and leaves the four letters
  // typed behind it.
  model.SetSelection(50001, 50001);
  model.DeleteBackward();
  ASSERT_TRUE(SameRows(model, 70, random));
  model.ReplaceSelection("\r\n");  // split the line, then join it again
  ASSERT_TRUE(SameRows(model, 70, random));
  model.DeleteBackward();
  ASSERT_TRUE(SameRows(model, 70, random));
  // 100003 letters and the four typed ones, with the blank and the break gone again. Adding 69
  // rounds up: 1428 full rows hold 99960 letters, and the other 47 take row 1429.
  EXPECT_EQ(model.RowCount(70), (100007 + 69) / 70);
}

// ---- Partitioning ----

TEST(Partitioning, MatchesAPlainVectorThroughRandomChanges) {
  TextGenerator random(3);
  Partitioning partitioning;
  // One empty partition. Restart and the two calls of Append below bring the partitioning to the
  // same state.
  std::vector<Position> plain = {0, 0};  // starts and, last, the end
  partitioning.Restart(1);
  partitioning.Append(0);
  partitioning.Append(0);
  for (int step = 0; step < 20000; ++step) {
    // One less than the entries, as the last is the end. It never falls below 1, so there is
    // always a partition to choose.
    const Position count = static_cast<Position>(plain.size()) - 1;
    const Position partition = static_cast<Position>(random.Below(static_cast<std::size_t>(count)));
    switch (random.Below(3)) {
      case 0: {
        // From -10 to 10, so shifts of 0 occur as well.
        const Position delta = static_cast<Position>(random.Below(21)) - 10;
        // Starts stay ascending: a shift down is at most the gap after the partition.
        const Position gap = plain[static_cast<std::size_t>(partition) + 1] -
                             plain[static_cast<std::size_t>(partition)];
        const Position shift = std::max(delta, -gap);
        // Moves the starts after the partition, the end included, and leaves its own start. With
        // starts 0 and 4 and a delta of -10 the shift is -4, and the partition becomes empty.
        partitioning.Shift(partition, shift);
        for (std::size_t i = static_cast<std::size_t>(partition) + 1; i < plain.size(); ++i)
          plain[i] += shift;
        break;
      }
      case 1: {
        // One to three new starts are drawn between this start and the next, both included, and
        // sorted, so the whole list stays ascending. Equal starts are allowed and give empty
        // partitions.
        const Position low = plain[static_cast<std::size_t>(partition)];
        const Position high = plain[static_cast<std::size_t>(partition) + 1];
        std::vector<Position> starts;
        for (std::size_t n = random.Below(3) + 1; n > 0; --n) {
          starts.push_back(
              low + static_cast<Position>(random.Below(static_cast<std::size_t>(high - low) + 1)));
        }
        std::sort(starts.begin(), starts.end());
        partitioning.Insert(partition + 1, starts);
        plain.insert(plain.begin() + partition + 1, starts.begin(), starts.end());
        break;
      }
      case 2: {
        // With a single partition there are just the first start and the end, and neither may be
        // erased. The break leaves the switch alone, so the checks below still run.
        if (count < 2) break;
        const Position first =
            1 + static_cast<Position>(random.Below(static_cast<std::size_t>(count - 1)));
        // Keeps the end out of the erased range: with 5 partitions and `first` at 3, at most the
        // starts 3 and 4 go, and the end at 5 stays.
        const Position erased =
            std::min<Position>(static_cast<Position>(random.Below(3)) + 1, count - first);
        partitioning.Erase(first, erased);
        plain.erase(plain.begin() + first, plain.begin() + first + erased);
        break;
      }
    }
    ASSERT_EQ(partitioning.Count(), static_cast<Position>(plain.size()) - 1) << "step " << step;
    for (std::size_t probe = 0; probe < 4; ++probe) {
      // May also pick the last entry, so Start has to answer for the end as well.
      const std::size_t i = random.Below(plain.size());
      ASSERT_EQ(partitioning.Start(static_cast<Position>(i)), plain[i])
          << "step " << step << ", partition " << i;
      // One before, at or one after a boundary, so positions before the first start and past the
      // end come up too.
      const Position position = plain[i] + static_cast<Position>(random.Below(3)) - 1;
      // The end is left out of the search, so a position at or past it belongs to the last
      // partition. Among equal starts the last one wins: with 0, 4, 4 and the end 9, position 4 is
      // in partition 2. A position before the first start is raised to partition 0.
      const auto after = std::upper_bound(plain.begin(), plain.end() - 1, position);
      const Position expected =
          std::max<Position>(0, static_cast<Position>(after - plain.begin()) - 1);
      ASSERT_EQ(partitioning.Find(position), expected)
          << "step " << step << ", position " << position;
    }
  }
}

}  // namespace
}  // namespace mirelta
