// The user's own edits of an editor's text, undone and redone one step at a time.
//
// A step records that at `position` the bytes `removed` became `inserted`, and the selection
// before it. The bytes are kept as pieces, sharing the text's buffers: a step costs no more
// for a gigabyte cut than for a letter. Consecutive typing (one character or one line break at a time, each right after
// the last) merges into one step; so do consecutive Backspaces and consecutive Deletes, until
// the selection moves by other means (Seal).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/piece_table.h"

namespace mirelta {

class UndoHistory {
 public:
  using Position = std::int64_t;

  enum class EditKind { kTyping, kBackspace, kDelete, kOther };
  enum class Direction { kUndo, kRedo };

 private:
  struct Step {
    Position position;
    PieceTable removed;
    PieceTable inserted;
    Position anchorBefore;
    Position caretBefore;
    EditKind kind;
  };

 public:
  /// An edit made ready to be recorded: everything that can fail is done.
  class Pending {
   public:
   private:
    friend class UndoHistory;
    Step edit_;
    bool continues_ = false;  // it continues the last undo step
    PieceTable joined_;       // a continued step: its inserted (typing) or removed bytes and these
  };

  /// The replacement that takes the text one step back or forward: [position, position +
  /// removed.Length()) becomes `inserted`, then the selection is anchor..caret.
  struct Travel {
    Position position;
    PieceTable removed;
    PieceTable inserted;
    Position anchor;
    Position caret;
  };

  /// Makes ready what the history needs to record the edit that replaces `removed` at
  /// `position` by `inserted`; throws std::bad_alloc with nothing changed.
  Pending Prepare(Position position, PieceTable removed, PieceTable inserted,
                  Position anchorBefore, Position caretBefore, EditKind kind);
  /// Records a prepared edit once the text has changed; cannot fail. Clears the redo steps.
  void Record(Pending&& pending) noexcept;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  /// What undo or redo would do now, if there is a step to take. Makes room to move the step
  /// across, so that Commit cannot fail; throws std::bad_alloc.
  std::optional<Travel> Prepare(Direction direction);
  /// Moves the step just taken in `direction` to the other side.
  void Commit(Direction direction) noexcept;

  /// The next edit starts a step of its own.
  void Seal() { open_ = false; }
  void Clear();

 private:
  /// Whether an edit of `kind` that removes [position, position + removeLength) continues the
  /// last step.
  bool Continues(Position position, Position removeLength, EditKind kind) const;

  std::vector<Step> undo_;
  std::vector<Step> redo_;
  bool open_ = false;  // the last undo step may take the next edit of its kind
};

}  // namespace mirelta
