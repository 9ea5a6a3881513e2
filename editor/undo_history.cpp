#include "editor/undo_history.h"

#include <utility>

namespace mirelta {

bool UndoHistory::Continues(Position position, Position removeLength, EditKind kind) const {
  if (!open_ || undo_.empty() || undo_.back().kind != kind) return false;
  const Step& last = undo_.back();
  switch (kind) {
    case EditKind::kTyping:
      return last.position + static_cast<Position>(last.inserted.size()) == position;
    case EditKind::kBackspace:
      return last.position == position + removeLength;
    case EditKind::kDelete:
      return last.position == position;
    case EditKind::kOther:
      return false;
  }
  return false;
}

UndoHistory::Pending UndoHistory::Prepare(Position position, std::string_view removed,
                                          std::string_view inserted, Position anchorBefore,
                                          Position caretBefore, EditKind kind) {
  Pending pending;
  pending.edit_ = Step{position,    std::string(removed), std::string(inserted),
                       anchorBefore, caretBefore,          kind};
  pending.continues_ = Continues(position, static_cast<Position>(removed.size()), kind);
  if (!pending.continues_) {
    undo_.reserve(undo_.size() + 1);
    return pending;
  }
  Step& last = undo_.back();
  switch (kind) {
    case EditKind::kTyping:
      last.inserted.reserve(last.inserted.size() + inserted.size());
      break;
    case EditKind::kBackspace:
      pending.joined_ = pending.edit_.removed + last.removed;
      break;
    default:
      pending.joined_ = last.removed + pending.edit_.removed;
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
    undo_.back().inserted.append(edit.inserted);  // room was made by Prepare
  } else {
    undo_.back().removed.swap(pending.joined_);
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
  const Position after = step.position + static_cast<Position>(step.inserted.size());
  return Travel{step.position, step.removed, step.inserted, after, after};
}

void UndoHistory::Commit(Direction direction) noexcept {
  std::vector<Step>& from = direction == Direction::kUndo ? undo_ : redo_;
  std::vector<Step>& to = direction == Direction::kUndo ? redo_ : undo_;
  to.push_back(std::move(from.back()));  // room was made by Prepare
  from.pop_back();
  open_ = false;
}

void UndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  open_ = false;
}

}  // namespace mirelta
