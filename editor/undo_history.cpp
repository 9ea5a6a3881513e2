/*
 * Keeps two stacks of steps, and an edit or a move between them goes through two phases. Prepare
 * does the work that may throw, joining pieces or reserving room, and leaves the steps as they
 * are; Record or Commit then only moves the results into place. Nothing else may change the
 * history between the two phases, since the second relies on the last step and the room the first
 * one saw.
 */
#include "editor/undo_history.h"

#include <utility>

namespace mirelta {

bool UndoHistory::Continues(Position position, Position removeLength, EditKind kind) const {
  if (!open_ || undo_.empty() || undo_.back().kind != kind) return false;
  const Step& last = undo_.back();
  switch (kind) {
    case EditKind::kTyping:
      // Typing 3 bytes at 10 leaves the end at 13, so only an insertion at 13 goes on.
      return last.position + last.inserted.Length() == position;
    case EditKind::kBackspace:
      // After a Backspace that removed byte 9, the next one removes [8, 9): 8 + 1 == 9.
      return last.position == position + removeLength;
    case EditKind::kDelete:
      return last.position == position;
    case EditKind::kOther:
      return false;
  }
  return false;
}

namespace {

/// `a` followed by `b`.
PieceTable Joined(PieceTable a, const PieceTable& b) {
  a.Replace(a.Length(), 0, b);
  return a;
}

}  // namespace

UndoHistory::Pending UndoHistory::Prepare(Position position, PieceTable removed,
                                          PieceTable inserted, Position anchorBefore,
                                          Position caretBefore, EditKind kind) {
  Pending pending;
  // Taken before `removed` is moved from below.
  const Position removeLength = removed.Length();
  pending.edit_ = Step{position,    std::move(removed), std::move(inserted),
                       anchorBefore, caretBefore,        kind};
  pending.continues_ = Continues(position, removeLength, kind);
  if (!pending.continues_) {
    // Room for the push_back in Record, which is noexcept and must not allocate.
    undo_.reserve(undo_.size() + 1);
    return pending;
  }
  const Step& last = undo_.back();
  switch (kind) {
    case EditKind::kTyping:
      pending.joined_ = Joined(last.inserted, pending.edit_.inserted);
      break;
    case EditKind::kBackspace:
      // Backspace runs leftwards, so the newly removed bytes go in front of those removed earlier.
      pending.joined_ = Joined(pending.edit_.removed, last.removed);
      break;
    default:
      pending.joined_ = Joined(last.removed, pending.edit_.removed);
      break;
  }
  return pending;
}

void UndoHistory::Record(Pending&& pending) noexcept {
  Step& edit = pending.edit_;
  const EditKind kind = edit.kind;
  if (!pending.continues_) {
    undo_.push_back(std::move(edit));
  } else if (kind == EditKind::kTyping) {
    undo_.back().inserted = std::move(pending.joined_);
  } else {
    undo_.back().removed = std::move(pending.joined_);
    // Moves the step's start back for Backspace; for Delete the position is the same.
    undo_.back().position = edit.position;
  }
  redo_.clear();
  open_ = kind != EditKind::kOther;
}

std::optional<UndoHistory::Travel> UndoHistory::Prepare(Direction direction) {
  const bool back = direction == Direction::kUndo;
  std::vector<Step>& from = back ? undo_ : redo_;
  std::vector<Step>& to = back ? redo_ : undo_;
  if (from.empty()) return std::nullopt;
  to.reserve(to.size() + 1);
  const Step& step = from.back();
  if (back) {
    return Travel{step.position, step.inserted, step.removed, step.anchorBefore,
                  step.caretBefore};
  }
  // Redo puts a bare caret after the inserted bytes: 4 bytes at 10 give 14.
  const Position after = step.position + step.inserted.Length();
  return Travel{step.position, step.removed, step.inserted, after, after};
}

void UndoHistory::Commit(Direction direction) noexcept {
  std::vector<Step>& from = direction == Direction::kUndo ? undo_ : redo_;
  std::vector<Step>& to = direction == Direction::kUndo ? redo_ : undo_;
  to.push_back(std::move(from.back()));  // room was made by Prepare
  from.pop_back();
  // Typing after an undo or redo must not merge into the step now on top.
  open_ = false;
}

void UndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  open_ = false;
}

}  // namespace mirelta
