// EditorModel: replacing the text (the equal-text no-op, the NUL cut, change events and their
// nesting, capacity), text written piece by piece, the selection rules, and the user's edits.
// What the model holds of a text, its rows and its undo history have suites of their own
// (held_text_test, row_layout_test, undo_history_test).
#include "editor/editor_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/progress.h"
#include "tests/editor/editor_model_fixture.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
using Position = EditorModel::Position;
using test::Escaped;
using test::SameBytes;
using test::Described;
using test::EditorModelTest;
using test::Log;

// ---- Replacing the text ----

TEST_F(EditorModelTest, DifferentTextPutsCaretAtStartAndIsReportedOnce) {
  Start("ACGTACGT");
  // A selection away from the start makes the reset of both caret and length visible below.
  Select(2, 3);
  model_.SetText("TTTT");
  EXPECT_EQ(model_.Text(), "TTTT");
  EXPECT_EQ(model_.SelStart(), 0);
  EXPECT_EQ(model_.SelLength(), 0);
  // From the first byte that differs (A/T at 0) to the last (the shared final T stays).
  EXPECT_EQ(events_.Log(), (Log{"changing whole 0 -7 +3", "changed whole 0 -7 +3"}));
}

// A text held, the text written over it, and the expected record in the form Described gives.
// PrintTo makes a failure show the case's name instead of its raw bytes.
struct ChangeCase {
  const char* name;
  std::string held;
  std::string written;
  std::string reported;
  friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
};

class ReplaceReports : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ReplaceReports, FromTheFirstToTheLastByteThatDiffer) {
  // What TextChanging announces is what the old text holds there, while it still holds it.
  const ChangeCase& c = GetParam();
  EditorModel model;
  model.SetText(c.held);
  std::string before;
  std::string reported;
  test::CallbackWatcher watcher(model);
  watcher.changing = [&](const TextChange& change) {
    // Assigning to a std::string copies the bytes, which is needed because the model replaces them
    // after the handler returns.
    before = model.Text();
    reported = Described(change);
  };
  model.SetText(c.written);
  EXPECT_EQ(reported, c.reported);
  EXPECT_EQ(before, c.held);
}

// The shared start counts first, and the shared end only within what it leaves. ACGT to ACGGT
// shares ACG and then T, so one byte goes in at 3; AAAA to AAA shares three bytes from the start,
// so the fourth is taken out. A written text with lone breaks is reported whole: AC CR LF GT
// becomes AC CR LF GA, which differs in one byte, yet the record says -6 +6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceReports,
    ::testing::Values(
        ChangeCase{"OneByteTakenOut", "ACxGT", "ACGT", "whole 2 -1 +0"},
        ChangeCase{"OneByteAdded", "ACGT", "ACGGT", "whole 3 -0 +1"},
        ChangeCase{"Prefix", "ACGT", "ACGTTT", "whole 4 -0 +2"},
        ChangeCase{"Suffix", ">h\r\nACGT", "ACGT", "whole 0 -4 +0"},
        ChangeCase{"AllNew", "AAAA", "CCC", "whole 0 -4 +3"},
        ChangeCase{"RepeatsTakeTheFirstDifference", "AAAA", "AAA", "whole 3 -1 +0"},
        ChangeCase{"FromEmpty", "", "ACGT", "whole 0 -0 +4"},
        ChangeCase{"ToEmptyAfterNul", "ACGT", "\0ACGT"s, "whole 0 -4 +0"},
        ChangeCase{"LoneBreaksReplaceTheWholeText", "AC\r\nGT", "AC\nGA", "whole 0 -6 +6"},
        ChangeCase{"LongerThanACompareBlock", std::string(9000, 'A') + "C" + std::string(9000, 'G'),
                   std::string(9000, 'A') + "T" + std::string(9000, 'G'), "whole 9000 -1 +1"}));

// Equality is judged after lone CR and LF have become CR LF, so AC LF GT CR AC equals the text
// held. An equal text must leave the selection alone and raise nothing, unlike a different one,
// which moves the caret to 0.
TEST_F(EditorModelTest, EqualTextChangesNothingAtAll) {
  struct Case {
    const char* name;
    std::string held;
    std::string written;
  };
  for (const Case& c : {Case{"SameBytes", "ACGTACGT", "ACGTACGT"},
                        Case{"SameAfterNormalising", "AC\r\nGT\r\nAC", "AC\nGT\rAC"},
                        Case{"EmptyOverEmpty", "", ""}}) {
    SCOPED_TRACE(c.name);
    Start(c.held);
    // An empty text has nothing to select, hence the expected 0 and 0 for that case.
    if (!c.held.empty()) Select(2, 3);
    model_.SetText(c.written);
    EXPECT_EQ(model_.Text(), c.held);
    EXPECT_EQ(model_.SelStart(), c.held.empty() ? 0 : 2);
    EXPECT_EQ(model_.SelLength(), c.held.empty() ? 0 : 3);
    EXPECT_TRUE(events_.Log().empty());
  }
}

TEST_F(EditorModelTest, NulIsCutAfterTheComparison) {
  // Compared before the cut, so the text differs even when what remains is the text held.
  Start("ACGT");
  Select(1, 2);
  // The s suffix keeps the bytes after the NUL, where a plain literal would end at it. The texts
  // first differ at 4, and the cut leaves nothing to insert there, so the record is 4 -0 +0: a
  // change is announced although the bytes stay the same.
  model_.SetText("ACGT\0TT"s);
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_EQ(model_.SelStart(), 0);
  EXPECT_EQ(model_.SelLength(), 0);
  EXPECT_EQ(events_.Log(), (Log{"changing whole 4 -0 +0", "changed whole 4 -0 +0"}));

  Start("");
  model_.SetText("\0ABC"s);
  EXPECT_EQ(model_.Text(), "");
  EXPECT_EQ(events_.Log(), (Log{"changing whole 0 -0 +0", "changed whole 0 -0 +0"}));
}

TEST_F(EditorModelTest, ChangeHandlerMaySetTextAgainFromInside) {
  // The handler removes a refused last character and puts the caret back, as the DNA Typing
  // filter does; its replace raises the handler again, nested.
  std::vector<std::string> seen;
  int depth = 0;
  int deepest = 0;
  // Takes the place of the fixture's logging callback, so this test keeps its own record in seen.
  // Typing x gives ACGx with the caret at 4; the handler erases byte 3 and sets ACG, which calls
  // it again at depth 2. That inner call finds no x before the caret, so the nesting ends there.
  events_.Watcher().changed = [&](const TextChange&) {
    ++depth;
    deepest = std::max(deepest, depth);
    std::string text(model_.Text());
    seen.push_back(text);
    const Position caret = model_.SelStart();
    if (caret > 0 && text[static_cast<std::size_t>(caret - 1)] == 'x') {
      text.erase(static_cast<std::size_t>(caret - 1), 1);
      model_.SetText(text);
      // Has to follow SetText, which puts the caret at the start; here it brings it back to 3.
      model_.SetSelStart(caret - 1);
    }
    --depth;
  };
  model_.SetText("ACG");
  model_.SetSelStart(3);
  model_.ReplaceSelection("x");
  EXPECT_EQ(model_.Text(), "ACG");
  EXPECT_EQ(model_.SelStart(), 3);
  EXPECT_EQ(deepest, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"ACG", "ACGx", "ACG"}));
  EXPECT_FALSE(model_.CanUndo());  // the program's replace cleared the history
}

TEST_F(EditorModelTest, HandlerMayReplaceItselfWhileRunning) {
  int calls = 0;
  events_.Watcher().changed = [&](const TextChange&) {
    ++calls;
    // Drops the function object whose body is still running. The next line uses its captures, so
    // whoever calls the handler has to keep it alive until it returns. The nested SetText then
    // finds no handler, and calls stays at 1.
    events_.Watcher().changed = nullptr;
    model_.SetText("second");
  };
  model_.SetText("first");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(model_.Text(), "second");
}

TEST_F(EditorModelTest, TextBeyondCapacityFailsAndChangesNothing) {
  model_.SetCapacity(6);
  Start("ACG");
  Select(1, 1);
  struct Case {
    const char* name;
    std::string text;
  };
  // Each text comes to 7 bytes against a capacity of 6. ACGT LF A has 6 as written, but its LF is
  // stored as CR LF; in the last one the NUL stands after the seventh byte, so the cut does not
  // help.
  for (const Case& c : {Case{"Longer", "ACGTACG"}, Case{"LongerOnceNormalised", "ACGT\nA"},
                        Case{"LongerBeforeALateNul", "ACGTACG\0"s}}) {
    SCOPED_TRACE(c.name);
    try {
      model_.SetText(c.text);
      ADD_FAILURE() << "no error";
    } catch (const EditorError& error) {
      EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
    }
    EXPECT_EQ(model_.Text(), "ACG");
    EXPECT_EQ(model_.SelStart(), 1);
    EXPECT_EQ(model_.SelLength(), 1);
    EXPECT_TRUE(events_.Log().empty());
  }
  model_.SetText("ACGTAC");  // exactly the capacity
  EXPECT_EQ(model_.Text(), "ACGTAC");
  model_.SetText("AC\0GTACGTACGT"s);  // the part kept fits
  EXPECT_EQ(model_.Text(), "AC");
}

TEST_F(EditorModelTest, ClearEmptiesAndSaysItCleared) {
  Start("ACGT");
  Select(1, 2);
  model_.SetSelStart(4);
  // Makes the text 5 bytes long and leaves an undo step, so that the -5 in the log and the lost
  // history both come from Clear.
  model_.ReplaceSelection("A");
  events_.Forget();
  model_.Clear();
  EXPECT_EQ(model_.Text(), "");
  EXPECT_EQ(model_.SelStart(), 0);
  EXPECT_EQ(model_.SelLength(), 0);
  EXPECT_FALSE(model_.CanUndo());
  // Reported with its own record, which tells listeners it is not a change of the text.
  EXPECT_EQ(events_.Log(), (Log{"changing cleared 0 -5 +0", "changed cleared 0 -5 +0"}));
  events_.Forget();
  model_.SetText("");  // empty over empty: nothing
  EXPECT_TRUE(events_.Log().empty());
}

TEST_F(EditorModelTest, StorageIsReusedForTextThatFits) {
  Start(std::string(100000, 'A'));
  const char* storage = model_.Text().data();
  model_.SetText(std::string(99999, 'C'));
  // An unchanged address shows that the 99,999 bytes went into the storage made for 100,000.
  // Pointers into Text() therefore may see new bytes after a replace, not only go stale.
  EXPECT_EQ(model_.Text().data(), storage);
  EXPECT_EQ(model_.Text(), std::string(99999, 'C'));
}

// ---- Text written piece by piece ----

/// A writer of `text` piece by piece, as the result pages write theirs.
EditorModel::PieceWriter WriterOf(const std::string& text) {
  // Captures the string by reference, so it must outlive the WriteText call. The bytes from `from`
  // up to but not including `to` go to the start of out, which stands for position `from`.
  return [&text](Position from, Position to, char* out) {
    std::copy(text.begin() + from, text.begin() + to, out);
  };
}

// Unlike SetText, WriteText does not look for a shared end: ACGT to TTGT is reported as -4 +4
// although both end in GT. An equal text is still no change, even when it comes in several pieces.
TEST_F(EditorModelTest, WrittenTextIsReportedFromItsFirstDifferenceToItsEnd) {
  struct Case {
    const char* name;
    std::string held;
    std::string written;
    Log log;
  };
  const std::string mega(3 << 20, 'A');  // three pieces
  std::string lateChange = mega;
  // The change lies at 2 * 1,048,576 + 7 = 2,097,159. From there to the end of the 3,145,728 bytes
  // are 1,048,569, the count the log expects as both removed and inserted.
  lateChange[(2 << 20) + 7] = 'C';
  for (const Case& c : {
           Case{"Different", "ACGT", "TTGT", {"changing whole 0 -4 +4", "changed whole 0 -4 +4"}},
           Case{"Longer", "ACGT", "ACGTTT", {"changing whole 4 -0 +2", "changed whole 4 -0 +2"}},
           Case{"Shorter", "ACGT", "AC", {"changing whole 2 -2 +0", "changed whole 2 -2 +0"}},
           Case{"Emptied", "ACGT", "", {"changing whole 0 -4 +0", "changed whole 0 -4 +0"}},
           Case{"InTheThirdPiece", mega, lateChange,
                {"changing whole 2097159 -1048569 +1048569", "changed whole 2097159 -1048569 +1048569"}},
           Case{"Equal", "ACGT", "ACGT", {}},
           Case{"EqualInThreePieces", mega, mega, {}},
       }) {
    SCOPED_TRACE(c.name);
    Start(c.held);
    Select(1, 2);
    model_.WriteText(std::ssize(c.written), WriterOf(c.written));
    EXPECT_TRUE(SameBytes(c.written, model_.Text()));
    EXPECT_EQ(events_.Log(), c.log);
    // A change puts the caret at the start; an equal text keeps the selection.
    EXPECT_EQ(model_.SelStart(), c.log.empty() ? 1 : 0);
    EXPECT_EQ(model_.SelLength(), c.log.empty() ? 2 : 0);
  }
}

TEST_F(EditorModelTest, WrittenTextMayMapTheModelsOwnTextInPlace) {
  // Pieces that map the text's own bytes where they stand, as Complement writes over its
  // reversal; over three pieces, and into storage that must grow or shrink.
  test::TextGenerator generator(11);
  for (const std::size_t length : {std::size_t{100}, std::size_t{(3 << 20) + 5}}) {
    const std::string text = generator.FromAlphabet("ACGT", length);
    std::string expected = text;
    std::replace(expected.begin(), expected.end(), 'A', 'T');
    Start(text);
    // While the writer runs, Text() must still give the old bytes of the piece being asked for.
    // Each byte depends only on the one at the same position, so the result is right even when out
    // is the very place it reads from.
    model_.WriteText(std::ssize(text), [this](Position from, Position to, char* out) {
      const std::string_view own = model_.Text().substr(from, to - from);
      std::transform(own.begin(), own.end(), out, [](char c) { return c == 'A' ? 'T' : c; });
    });
    EXPECT_TRUE(SameBytes(expected, model_.Text()));
  }
  const std::string longer = generator.FromAlphabet("ACGT", 40 << 20);
  Start("AC");
  // From 2 bytes to 40 MiB, so the storage has to grow during the write.
  model_.WriteText(std::ssize(longer), WriterOf(longer));
  EXPECT_TRUE(SameBytes(longer, model_.Text()));
  // The length given decides how much is asked for: the writer could supply 40 MiB, but only the
  // first 4 bytes are taken.
  model_.WriteText(4, WriterOf(longer));
  EXPECT_TRUE(SameBytes(longer.substr(0, 4), model_.Text()));
}

TEST_F(EditorModelTest, PiecesInAnyOrderAreWrittenOnEveryCoreAsInOrder) {
  // Long enough to be split among threads; the one line break sits in the last piece, the
  // first difference in the second.
  test::TextGenerator generator(12);
  std::string text = generator.FromAlphabet("ACGT", (70 << 20) + 3);
  std::string written = text;
  written[(1 << 20) + 5] = 'N';
  // Two bytes replace two, so the length stays 73,400,323. The first difference is at 1,048,581,
  // which leaves 72,351,742 bytes to the end, as the log expects.
  written.replace(written.size() - 3, 2, "\r\n");
  Start(text);
  // Atomic because with kAny the writer may run on several threads at once. The copies need no
  // lock, since each call writes only its own range.
  std::atomic<Position> asked{0};
  model_.WriteText(
      std::ssize(written),
      [&](Position from, Position to, char* out) {
        asked += to - from;
        std::copy(written.begin() + from, written.begin() + to, out);
      },
      {}, EditorModel::PieceOrder::kAny);
  EXPECT_TRUE(SameBytes(written, model_.Text()));
  EXPECT_EQ(events_.Log(), (Log{"changing whole 1048581 -72351742 +72351742",
                                "changed whole 1048581 -72351742 +72351742"}));
  EXPECT_EQ(asked, std::ssize(written));  // each piece once
  EXPECT_TRUE(model_.HoldsLineBreak());
  // The width is greater than the text is long, so only the line break can start a second row.
  EXPECT_EQ(model_.RowCount(1 << 30), 2);
  // A byte map over the model's own text, in place.
  model_.WriteText(
      std::ssize(text),
      [&](Position from, Position to, char* out) {
        // Reads nothing outside its own piece. With pieces written in any order, a neighbour may
        // already hold new bytes, so a map that looked beyond its range could mix old and new.
        const std::string_view own = model_.Text().substr(from, to - from);
        std::transform(own.begin(), own.end(), out, [](char c) { return c == 'N' ? 'A' : c; });
      },
      {}, EditorModel::PieceOrder::kAny);
  std::replace(written.begin(), written.end(), 'N', 'A');
  EXPECT_TRUE(SameBytes(written, model_.Text()));
}

TEST_F(EditorModelTest, WrittenTextBeyondCapacityFailsAndChangesNothing) {
  Start("ACGT");
  Select(1, 2);
  model_.SetCapacity(5);
  const std::string written = "TTTTTT";
  bool wrote = false;
  try {
    // The flag shows that the length is checked before the writer is asked for anything; a refusal
    // halfway could leave the text partly overwritten.
    model_.WriteText(6, [&](Position, Position, char*) { wrote = true; });
    ADD_FAILURE() << "no error";
  } catch (const EditorError& error) {
    EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
  }
  EXPECT_FALSE(wrote);
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_EQ(model_.SelStart(), 1);
  EXPECT_TRUE(events_.Log().empty());
}

TEST_F(EditorModelTest, ASmallReplaceOfTheTextIsReportedAsExactlyThatChange) {
  Start("ACGT\r\nAxGT");
  model_.ReplaceSelection("A");  // an undo step, which the replace clears
  model_.SetSelection(8, 8);
  // The text is now AACGT CR LF AxGT, laid out at width 3 as AAC, GT, AxG and T. Counting before
  // the replace means that any rows the model keeps have to be brought up to date by it.
  const Position rows = model_.RowCount(3);
  events_.Forget();
  // Takes a position, a count to remove and the bytes to put in: the x at 8 goes and nothing
  // replaces it.
  model_.SetTextReplacing(8, 1, {});
  EXPECT_EQ(model_.Text(), "AACGT\r\nAGT");
  EXPECT_EQ(events_.Log(), (Log{"changing whole 8 -1 +0", "changed whole 8 -1 +0"}));
  EXPECT_EQ(model_.Caret(), 0);
  EXPECT_FALSE(model_.CanUndo());
  // The rows follow, as a rebuild would lay them out: AAC GT / AGT.
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(model_.RowCount(3), 3);
  // AACGT and its CR LF take 7 bytes, so the third row starts at 7; its end, 10, is one past the
  // last byte.
  EXPECT_EQ(model_.RowAt(2, 3).start, 7);
  EXPECT_EQ(model_.RowAt(2, 3).end, 10);
  events_.Forget();
  // Bytes 1 and 2 already are AC, so this counts as an equal text, like an equal SetText.
  model_.SetTextReplacing(1, 2, "AC");  // the same bytes: nothing at all
  EXPECT_TRUE(events_.Log().empty());
}

TEST_F(EditorModelTest, StoragePreparedAheadIsWhatTheWrittenTextGoesTo) {
  Start("ACGT");
  // Larger than any block that the tests before gave back, so that it needs fresh memory.
  const std::string big(130 << 20, 'G');
  // A cancelled preparation changes nothing.
  Progress cancelled;
  cancelled.Cancel();
  // A cancelled progress makes the call throw instead of returning storage, so the caller never
  // gets a half-prepared block.
  EXPECT_THROW(model_.PrepareStorage(std::ssize(big), &cancelled), WorkCancelled);
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_TRUE(events_.Log().empty());
  Progress progress;
  TextStorage prepared = model_.PrepareStorage(std::ssize(big), &progress);
  ASSERT_NE(prepared.bytes, nullptr);
  EXPECT_GT(progress.Done(), 0);
  // Read before the move below hands the block over. Text() starting at this address afterwards
  // shows that the prepared block itself was used, with no copy into another.
  const char* const bytes = prepared.bytes.get();
  model_.WriteText(std::ssize(big), WriterOf(big), std::move(prepared));
  EXPECT_EQ(model_.Text().data(), bytes);
  EXPECT_TRUE(SameBytes(big, model_.Text()));
  // The present storage serves an equal or smaller text: nothing to prepare.
  EXPECT_EQ(model_.PrepareStorage(std::ssize(big) - 10, nullptr).bytes, nullptr);
}

// The answer has to follow every way the text changes here: SetText, a deletion, undo, typing,
// WriteText and Clear. A stale answer would also show in the row counts.
TEST_F(EditorModelTest, KnowsWhetherItsTextHoldsALineBreak) {
  Start("AC\nGT");
  EXPECT_TRUE(model_.HoldsLineBreak());
  // The LF was stored as CR LF, so the line break is the two bytes at 2 and 3.
  Select(2, 2);
  model_.DeleteBackward();  // the line break
  EXPECT_FALSE(model_.HoldsLineBreak());
  model_.Undo();
  EXPECT_TRUE(model_.HoldsLineBreak());
  model_.SelectAll();
  model_.ReplaceSelection("ACGT");
  EXPECT_FALSE(model_.HoldsLineBreak());
  // The caret stands after ACGT, so the lone CR goes in at the end and becomes a CR LF.
  model_.ReplaceSelection("\r");
  EXPECT_TRUE(model_.HoldsLineBreak());
  const std::string flat = "GGCC";
  model_.WriteText(4, WriterOf(flat));
  EXPECT_FALSE(model_.HoldsLineBreak());
  // A width of 80 is more than any of these texts needs, so the row count is the number of line
  // breaks plus one.
  EXPECT_EQ(model_.RowCount(80), 1);
  const std::string lines = "GG\r\nCC";
  model_.WriteText(6, WriterOf(lines));
  EXPECT_TRUE(model_.HoldsLineBreak());
  EXPECT_EQ(model_.RowCount(80), 2);  // the rows know of the line break too
  model_.SetText("A\nC\nG");
  EXPECT_EQ(model_.RowCount(80), 3);
  model_.SetText("ACG");
  EXPECT_EQ(model_.RowCount(80), 1);
  model_.Clear();
  EXPECT_FALSE(model_.HoldsLineBreak());
}

// ---- Selection ----

struct SelectionCase {
  // What is written to the selection and what is read back. expectedCaret tells which end moves:
  // length 3 from 2 puts the caret at 5, the end, while length -2 from 5 selects 3 to 5 with the
  // caret at 3, the start.
  const char* name;
  std::string text;
  Position start;   // written to SelStart
  Position length;  // then written to SelLength
  Position expectedStart;
  Position expectedLength;
  Position expectedCaret;
  friend void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }
};

class SelectionRules : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionRules, StartThenLength) {
  const SelectionCase& c = GetParam();
  EditorModel model;
  model.SetText(c.text);
  // The start goes first because the length is measured from it, and a negative length reaches
  // back from it.
  model.SetSelStart(c.start);
  model.SetSelLength(c.length);
  EXPECT_EQ(model.SelStart(), c.expectedStart);
  EXPECT_EQ(model.SelLength(), c.expectedLength);
  EXPECT_EQ(model.Caret(), c.expectedCaret);
}

// The extreme lengths guard against overflow: 2 + INT64_MAX has to stop at 8 and 2 + INT64_MIN at
// 0, so the limit cannot be applied after a plain addition. A start of -7 counts as 0; -1 has a
// meaning of its own, tested below.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionRules,
    ::testing::Values(SelectionCase{"Gta", "ACGTACGT", 2, 3, 2, 3, 5},
                      SelectionCase{"LengthBeyondEndSelectsToEnd", "ACGTACGT", 2, 100, 2, 6, 8},
                      SelectionCase{"HugeLength", "ACGTACGT", 2, INT64_MAX, 2, 6, 8},
                      SelectionCase{"StartBeyondEndIsEnd", "ACGTACGT", 50, 0, 8, 0, 8},
                      SelectionCase{"NegativeLengthSelectsBefore", "ACGTACGT", 5, -2, 3, 2, 3},
                      SelectionCase{"NegativeBeyondStartStopsAtZero", "ACGTACGT", 2, -5, 0, 2, 0},
                      SelectionCase{"HugeNegativeLength", "ACGTACGT", 2, INT64_MIN, 0, 2, 0},
                      SelectionCase{"StartBelowMinusOneIsZero", "ACGTACGT", -7, 2, 0, 2, 2},
                      SelectionCase{"ZeroLength", "ACGTACGT", 3, 0, 3, 0, 3},
                      SelectionCase{"StartBetweenCrAndLfStaysThere", "AC\r\nGT", 3, 0, 3, 0, 3},
                      SelectionCase{"EndBetweenCrAndLfStaysThere", "AC\r\nGT", 0, 3, 0, 3, 3},
                      SelectionCase{"NegativeEndBetweenCrAndLf", "AC\r\nGT", 5, -2, 3, 2, 3},
                      SelectionCase{"EmptyText", "", 3, 5, 0, 0, 0}));

TEST_F(EditorModelTest, StartMinusOneOnlyRemovesTheSelection) {
  Start("ACGTACGT");
  model_.SetSelection(6, 2);  // caret at 2, anchor at 6
  // Here -1 is not a position: the selection collapses at the caret, whichever end that is. It
  // gives 2 after the backward selection and 6 after the forward one.
  model_.SetSelStart(-1);
  EXPECT_EQ(model_.SelStart(), 2);
  EXPECT_EQ(model_.SelLength(), 0);
  model_.SetSelection(2, 6);
  model_.SetSelStart(-1);
  EXPECT_EQ(model_.SelStart(), 6);
  EXPECT_EQ(model_.SelLength(), 0);
}

TEST_F(EditorModelTest, LengthWrittenAfterSelectAllKeepsStart) {
  Start("ACGT");
  model_.SelectAll();
  EXPECT_EQ(model_.SelStart(), 0);
  EXPECT_EQ(model_.SelLength(), 4);
  EXPECT_EQ(model_.Caret(), 4);
  // The start is kept, not the caret, so the caret goes back from 4 to 0.
  model_.SetSelLength(0);
  EXPECT_EQ(model_.SelStart(), 0);
  EXPECT_EQ(model_.SelLength(), 0);
  EXPECT_EQ(model_.Caret(), 0);
}

TEST_F(EditorModelTest, SelectionOperationsRaiseNoChange) {
  Start("ACGTACGT");
  model_.SetSelStart(2);
  model_.SetSelStart(2);  // no move
  model_.SetSelLength(3);
  model_.SetSelLength(3);  // no move
  model_.SelectAll();
  model_.SetSelection(1, 1);
  // Six calls, four entries: repeating SetSelStart(2) and SetSelLength(3) moves nothing and raises
  // nothing.
  EXPECT_EQ(events_.Log(), (Log{"selection", "selection", "selection", "selection"}));
}

// ---- The user's edits ----

TEST_F(EditorModelTest, TypingNormalisesBreaksAndRaisesOneChangeAfterTheEdit) {
  Start("ACGT");
  model_.SetSelStart(2);
  events_.Forget();
  std::string seen;
  events_.Watcher().changed = [&](const TextChange&) { seen = std::string(model_.Text()); };
  // The LF becomes CR LF, so 4 bytes go in at 2 and the caret ends at 6.
  model_.ReplaceSelection("x\ny");
  EXPECT_EQ(model_.Text(), "ACx\r\nyGT");
  EXPECT_EQ(seen, "ACx\r\nyGT");
  EXPECT_EQ(model_.SelStart(), 6);
  // The handler set above took the place of the one that logs changed, so only the changing entry
  // is left. The caret's move adds no selection entry of its own.
  EXPECT_EQ(events_.Log(), (Log{"changing edit 2 -0 +4"}));
}

TEST_F(EditorModelTest, TypedTextIsCutAtNul) {
  Start("AC");
  model_.SetSelStart(2);
  model_.ReplaceSelection("GT\0AA"s);
  EXPECT_EQ(model_.Text(), "ACGT");
  events_.Forget();
  // Nothing is left in front of the NUL and nothing is selected, so there is no edit to report.
  model_.ReplaceSelection("\0A"s);
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_TRUE(events_.Log().empty());
}

TEST_F(EditorModelTest, TypingReplacesTheSelection) {
  Start("ACGTACGT");
  Select(2, 3);
  model_.ReplaceSelection("T");
  EXPECT_EQ(model_.Text(), "ACTCGT");
  EXPECT_EQ(model_.SelStart(), 3);
  EXPECT_EQ(model_.SelLength(), 0);
}

// A selection from anchor to caret, the key pressed, and the outcome. With anchor and caret equal
// a single unit goes; `changes` is false where there is nothing to delete.
struct DeleteCase {
  const char* name;
  std::string text;
  Position anchor;
  Position caret;
  bool backward;
  std::string expected;
  Position expectedCaret;
  bool changes;
  friend void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }
};

class Deletes : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(Deletes, RemoveTheRightUnit) {
  const DeleteCase& c = GetParam();
  EditorModel model;
  model.SetText(c.text);
  model.SetSelection(c.anchor, c.caret);
  int changes = 0;
  // Attached after the setup, so the count covers the deletion alone.
  test::CallbackWatcher watcher(model);
  watcher.changed = [&](const TextChange&) { ++changes; };
  if (c.backward) {
    model.DeleteBackward();
  } else {
    model.DeleteForward();
  }
  EXPECT_TRUE(SameBytes(c.expected, model.Text()));
  EXPECT_EQ(model.Caret(), c.expectedCaret);
  EXPECT_EQ(model.SelLength(), 0);
  EXPECT_EQ(changes, c.changes ? 1 : 0);
}

// A CR LF goes as one unit from either side, and only one pair at a time. A selection is removed
// whole whichever way it was made: with the anchor at 6 and the caret at 2, bytes 2 to 5 go and
// the caret stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Deletes,
    ::testing::Values(
        DeleteCase{"BackspaceOneByte", "ACGT", 2, 2, true, "AGT", 1, true},
        DeleteCase{"BackspaceLineBreakWhole", "AC\r\nGT", 4, 4, true, "ACGT", 2, true},
        DeleteCase{"BackspaceAtStart", "ACGT", 0, 0, true, "ACGT", 0, false},
        DeleteCase{"BackspaceSelection", "ACGTACGT", 6, 2, true, "ACGT", 2, true},
        DeleteCase{"DeleteOneByte", "ACGT", 2, 2, false, "ACT", 2, true},
        DeleteCase{"DeleteLineBreakWhole", "AC\r\nGT", 2, 2, false, "ACGT", 2, true},
        DeleteCase{"DeleteAtEnd", "ACGT", 4, 4, false, "ACGT", 4, false},
        DeleteCase{"DeleteSelectionOverBreak", "AC\r\nGT", 1, 5, false, "AT", 1, true},
        DeleteCase{"BackspaceAfterCrLfPair", "\r\n\r\n", 2, 2, true, "\r\n", 0, true}));

TEST_F(EditorModelTest, EditsAtACaretBetweenCrAndLfKeepTheLineBreakWhole) {
  // The program may put the caret between a CR and its LF; the user's edit there acts as if
  // it stood after the LF.
  struct Case {
    const char* name;
    void (*edit)(EditorModel&);
    std::string expected;
    Position caret;
  };
  // The caret at 3 counts as 4. Typing puts x at 4 and leaves the caret at 5, Backspace takes the
  // whole pair and ends at 2, and Delete takes the G after the break.
  for (const Case& c : {
           Case{"Typing", [](EditorModel& m) { m.ReplaceSelection("x"); }, "AC\r\nxGT", 5},
           Case{"Backspace", [](EditorModel& m) { m.DeleteBackward(); }, "ACGT", 2},
           Case{"Delete", [](EditorModel& m) { m.DeleteForward(); }, "AC\r\nT", 4},
       }) {
    SCOPED_TRACE(c.name);
    Start("AC\r\nGT");
    model_.SetSelStart(3);
    // Stops here if the caret was moved out of the pair on being set, because the edit would then
    // no longer test the case.
    ASSERT_EQ(model_.SelStart(), 3);
    c.edit(model_);
    EXPECT_TRUE(SameBytes(c.expected, model_.Text()));
    EXPECT_EQ(model_.Caret(), c.caret);
  }
}

TEST_F(EditorModelTest, AnotherEditorsTextIsTakenAsItsPieces) {
  EditorModel other;
  other.SetText("ACGTTTACGT");
  Start("ACGTAAACGT");
  model_.SetText(other);
  // Equal bytes alone would also pass with a copy; this shows that the model took over the other's
  // pieces.
  EXPECT_TRUE(model_.Source().SamePieces(other.Source()));
  EXPECT_EQ(model_.Text(), "ACGTTTACGT");
  // ACGT is shared at both ends, so only AA gives way to TT at 4.
  EXPECT_EQ(events_.Log(), (Log{"changing whole 4 -2 +2", "changed whole 4 -2 +2"}));
  // The same text again changes nothing, and the caret stays.
  model_.SetSelStart(5);
  events_.Forget();
  model_.SetText(other);
  EXPECT_TRUE(events_.Log().empty());
  EXPECT_EQ(model_.SelStart(), 5);
  // Later edits of either leave the other as it was.
  other.SetSelStart(0);
  other.ReplaceSelection("G");
  EXPECT_EQ(model_.Text(), "ACGTTTACGT");
  EXPECT_EQ(other.Text(), "GACGTTTACGT");
}

TEST_F(EditorModelTest, InsertBeyondCapacityFailsAndChangesNothing) {
  model_.SetCapacity(5);
  Start("ACGT");
  model_.SetSelStart(2);
  events_.Forget();
  // Both would make 6 bytes of the 4 held, against a capacity of 5: the typed LF is one byte but
  // is stored as two. The single A typed at the end gives exactly 5 and goes in.
  for (std::string_view typed : {"AA", "\n"}) {
    try {
      model_.ReplaceSelection(typed);
      ADD_FAILURE() << "no error for " << Escaped(typed);
    } catch (const EditorError& error) {
      EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
    }
  }
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_EQ(model_.SelStart(), 2);
  EXPECT_FALSE(model_.CanUndo());
  EXPECT_TRUE(events_.Log().empty());
  model_.ReplaceSelection("A");
  EXPECT_EQ(model_.Text(), "ACAGT");
}

TEST_F(EditorModelTest, EditsThatShortenATextAboveALoweredCapacityGoThrough) {
  Start("ACGTACGT");
  // Lowering the capacity below the 8 bytes held does not cut the text. The edits after it go
  // through because they shorten it, from 8 to 7 and then to 5, though both results are still
  // above 4.
  model_.SetCapacity(4);
  model_.SetSelStart(8);
  model_.DeleteBackward();
  EXPECT_EQ(model_.Text(), "ACGTACG");
  model_.SetSelStart(0);
  model_.SetSelLength(3);
  model_.ReplaceSelection("T");
  EXPECT_EQ(model_.Text(), "TTACG");
  EXPECT_THROW(model_.ReplaceSelection("CC"), EditorError);  // growth is still refused
  EXPECT_THROW(model_.Undo(), EditorError);                  // back to ACGTACG: growth
  EXPECT_EQ(model_.Text(), "TTACG");
}

}  // namespace
}  // namespace mirelta
