// The undo history of the user's own edits, through the editor model: the changes that undo
// and redo report, typing and deletes that merge into one step, steps that end where the user
// did something else, the selection an undo restores, and what clears the history.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_model.h"
#include "tests/editor/editor_model_fixture.h"

namespace mirelta {
namespace {

using test::EditorModelTest;
using test::Log;

// The replacement leaves the caret at 4, so the delete takes the byte at 3 as a step of its own.
// Undo reports the inverse of the edit it takes back, -1 +0 becoming -0 +1, and redo reports the
// edit's own numbers again.
TEST_F(EditorModelTest, EditsUndoAndRedoReportWhatTheyReplace) {
  Start("ACGT");
  model_.SetSelection(1, 3);
  model_.ReplaceSelection("TTT");
  model_.DeleteBackward();
  model_.Undo();
  model_.Redo();
  EXPECT_EQ(events_.Log(),
            (Log{"selection", "changing edit 1 -2 +3", "changed edit 1 -2 +3",
                 "changing edit 3 -1 +0", "changed edit 3 -1 +0", "changing edit 3 -0 +1",
                 "changed edit 3 -0 +1", "changing edit 3 -1 +0", "changed edit 3 -1 +0"}));
}

TEST_F(EditorModelTest, EqualTextKeepsUndoHistory) {
  Start("ACGT");
  model_.SetSelStart(4);
  model_.ReplaceSelection("T");
  // The typed T already made the text ACGTT, so this call changes nothing and must keep the step,
  // unlike a SetText with other text.
  model_.SetText("ACGTT");
  EXPECT_TRUE(model_.CanUndo());
}

TEST_F(EditorModelTest, TypingMergesIntoOneUndoStep) {
  Start("ACGT");
  model_.SetSelStart(4);
  // The line break comes as one key of two bytes, so the step holds 1 + 1 + 2 + 1 = 5 bytes, which
  // the undo reports as one removal at 4.
  for (std::string_view key : {"T", "T", "\r\n", "G"}) model_.ReplaceSelection(key);
  EXPECT_EQ(model_.Text(), "ACGTTT\r\nG");
  events_.Forget();
  model_.Undo();
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_EQ(model_.Caret(), 4);
  EXPECT_FALSE(model_.CanUndo());
  EXPECT_EQ(events_.Log(), (Log{"changing edit 4 -5 +0", "changed edit 4 -5 +0"}));
  model_.Redo();
  EXPECT_EQ(model_.Text(), "ACGTTT\r\nG");
  EXPECT_EQ(model_.Caret(), 9);
  EXPECT_FALSE(model_.CanRedo());
}

TEST_F(EditorModelTest, UndoStepsEndWhereTheUserDidSomethingElse) {
  Start("ACGT");
  model_.SetSelStart(4);
  model_.ReplaceSelection("A");
  model_.ReplaceSelection("A");
  model_.SetSelStart(0);  // caret moved: the next keystroke starts a new step
  model_.ReplaceSelection("C");
  model_.ReplaceSelection("paste");  // a paste is a step of its own
  model_.ReplaceSelection("G");
  // The first delete takes the typed G and the second the last letter of the paste, yet they
  // merge: one undo brings both bytes back.
  model_.DeleteBackward();
  model_.DeleteBackward();
  EXPECT_EQ(model_.Text(), "CpastACGTAA");
  const std::vector<std::string> history = {"CpasteGACGTAA", "CpasteACGTAA", "CACGTAA", "ACGTAA",
                                            "ACGT"};
  for (const std::string& expected : history) {
    model_.Undo();
    EXPECT_EQ(model_.Text(), expected);
  }
  EXPECT_FALSE(model_.CanUndo());
  // The last entry is the text the undos ended on, so the redos are checked from the entry before
  // it.
  for (auto step = history.rbegin() + 1; step != history.rend(); ++step) {
    model_.Redo();
    EXPECT_EQ(model_.Text(), *step);
  }
  model_.Redo();
  EXPECT_EQ(model_.Text(), "CpastACGTAA");
}

TEST_F(EditorModelTest, UndoRestoresTheSelectionBeforeTheEdit) {
  Start("ACGTACGT");
  // The anchor lies after the caret, so the undo has to restore the direction as well as the range
  // [2, 6).
  model_.SetSelection(6, 2);
  model_.DeleteBackward();
  EXPECT_EQ(model_.Text(), "ACGT");
  model_.Undo();
  EXPECT_EQ(model_.Text(), "ACGTACGT");
  EXPECT_EQ(model_.Anchor(), 6);
  EXPECT_EQ(model_.Caret(), 2);
}

TEST_F(EditorModelTest, ConsecutiveDeletesMergeAndUndoTogether) {
  Start("AC\r\nGTAC");
  model_.SetSelStart(6);
  model_.DeleteBackward();
  model_.DeleteBackward();
  // The first two deletes took T and G; this one takes both bytes of the line break, leaving the
  // caret at 2.
  model_.DeleteBackward();
  EXPECT_EQ(model_.Text(), "ACAC");
  // Forward deletes merge with each other but not with the backward ones before them, although the
  // caret stayed put in between.
  model_.DeleteForward();
  model_.DeleteForward();
  EXPECT_EQ(model_.Text(), "AC");
  model_.Undo();
  EXPECT_EQ(model_.Text(), "ACAC");
  model_.Undo();
  EXPECT_EQ(model_.Text(), "AC\r\nGTAC");
  EXPECT_EQ(model_.Caret(), 6);
}

TEST_F(EditorModelTest, NewEditClearsRedoAndProgramReplaceClearsAll) {
  Start("AC");
  model_.SetSelStart(2);
  model_.ReplaceSelection("G");
  model_.Undo();
  EXPECT_TRUE(model_.CanRedo());
  model_.ReplaceSelection("T");
  EXPECT_FALSE(model_.CanRedo());
  model_.Undo();
  // The undo above left the T to redo, so there is still history for this call to clear.
  model_.SetText("other");
  EXPECT_FALSE(model_.CanUndo());
  EXPECT_FALSE(model_.CanRedo());
  events_.Forget();
  model_.Undo();
  model_.Redo();
  EXPECT_EQ(model_.Text(), "other");
  EXPECT_TRUE(events_.Log().empty());
}

}  // namespace
}  // namespace mirelta
