#include "editor/wrap_runs.h"

#include <algorithm>

#include "editor/line_wrapper.h"

namespace mirelta {

namespace {

using Position = WrapRuns::Position;
using Run = WrapRuns::Run;

/// Makes room for `count` more runs, growing by an eighth rather than doubling: the runs of a
/// long line of words can take tens of megabytes.
void ReserveRuns(std::vector<Run>& runs, std::size_t count) {
  if (runs.size() + count > runs.capacity())
    runs.reserve(runs.size() + count + runs.size() / 8 + 64);
}

/// Appends `row` (a row start and its index) to `runs` unless it goes on in step from the last
/// run there, or from `before` (the run before them) while `runs` is empty.
void AddRow(std::vector<Run>& runs, const Run* before, Run row, Position columns, Position length) {
  const Run* last = runs.empty() ? before : &runs.back();
  if (last != nullptr && last->start + (row.firstRow - last->firstRow) * columns == row.start)
    return;
  if (runs.size() == runs.capacity() && runs.size() >= 1024) {
    // An edit that never falls back into step (a line of equal words, shifted by a word)
    // re-wraps the rest of the line: room for all of it at once, not doubling copies.
    runs.reserve(runs.size() + static_cast<std::size_t>((length - row.start) / columns * 5 / 4) +
                 1024);
  }
  runs.push_back(row);
}

}  // namespace

/// The rows re-wrapped after an edit, up to the first one in step with an old row.
struct WrapRuns::Rewrapped {
  std::vector<Run> runs;   // for the rows before `next` that the kept runs do not go on to
  Run next;                // the first row not re-wrapped (past the last row if none matched)
  Position oldRow = -1;    // the old row that `next` is, moved by the edit; -1: none
  std::size_t oldRun = 0;  // the old run holding oldRow
};

Position WrapRuns::Wrap(std::string_view line, Position columns) {
  const Position length = std::ssize(line);
  runs_.clear();
  // Rows are seldom much shorter than W; pages reserved and not written cost nothing.
  runs_.reserve(static_cast<std::size_t>(length / columns + length / (4 * columns) + 16));
  LineWrapper wrapper(line, columns);
  Run next{0, 0};
  do {
    const LineWrapper::Rows step = wrapper.From(next.start);
    AddRow(runs_, nullptr, next, columns, length);
    next = {step.next, next.firstRow + step.count};
  } while (next.start < length);
  return next.firstRow;
}

Position WrapRuns::Rewrap(std::string_view line, Position columns, Position oldRows,
                          const Edit& edit) {
  if (runs_.empty()) return Wrap(line, columns);
  // A row's wrap reads at most up to W bytes past its start or to the end of its hanging
  // blanks; neither reaches past the row after it, so only the row before the edit's row
  // and those after it can change.
  const Position row = std::max<Position>(0, RowOf(edit.offset, oldRows, columns) - 1);
  const Run from{RowAt(row, oldRows, std::ssize(line), columns).start, row};
  // The runs before this one stay: they hold only rows before `row`, or go on in step to it.
  const std::size_t kept = IndexOf(std::ranges::lower_bound(runs_, row, {}, &Run::firstRow));

  Rewrapped rewrapped = WrapUntilInStep(line, columns, oldRows, edit, from, kept);
  if (rewrapped.oldRow < 0) {
    ReplaceRuns(kept, runs_.size(), rewrapped.runs);
    return rewrapped.next.firstRow;
  }
  const Position rowShift = rewrapped.next.firstRow - rewrapped.oldRow;
  SpliceInStep(kept, rewrapped, edit.inserted - edit.removed, rowShift);
  return oldRows + rowShift;
}

WrapRuns::Rewrapped WrapRuns::WrapUntilInStep(std::string_view line, Position columns,
                                              Position oldRows, const Edit& edit, Run from,
                                              std::size_t kept) const {
  const Position length = std::ssize(line);
  const Run* before = kept > 0 ? &runs_[kept - 1] : nullptr;
  // A new row that starts after the inserted bytes may be an old row, moved by the edit.
  const Position shift = edit.inserted - edit.removed;
  const Position tailFrom = edit.offset + edit.inserted;
  std::size_t oldRun = edit.tailKept ? RunOfOffset(tailFrom - shift) : 0;  // only moves forward

  Rewrapped result{{}, from};
  LineWrapper wrapper(line, columns);
  do {
    if (edit.tailKept && result.next.start >= tailFrom) {
      result.oldRow = OldRowStartingAt(result.next.start - shift, columns, oldRows, oldRun);
      if (result.oldRow >= 0) {
        result.oldRun = oldRun;
        return result;
      }
    }
    const LineWrapper::Rows step = wrapper.From(result.next.start);
    AddRow(result.runs, before, result.next, columns, length);
    result.next = {step.next, result.next.firstRow + step.count};
  } while (result.next.start < length);
  return result;
}

Position WrapRuns::OldRowStartingAt(Position offset, Position columns, Position oldRows,
                                    std::size_t& run) const {
  while (run + 1 < runs_.size() && runs_[run + 1].start <= offset) ++run;
  const Position distance = offset - runs_[run].start;
  if (distance % columns != 0 || distance / columns >= RunRows(run, oldRows)) return -1;
  return runs_[run].firstRow + distance / columns;
}

void WrapRuns::SpliceInStep(std::size_t kept, Rewrapped& rewrapped, Position shift,
                            Position rowShift) {
  std::size_t tailBegin = rewrapped.oldRun;
  if (runs_[tailBegin].firstRow < rewrapped.oldRow) {
    // The row in step lies inside an old run: from it on, that run's rows are a run of their own.
    rewrapped.runs.push_back(rewrapped.next);
    ++tailBegin;
  }
  ReplaceRuns(kept, tailBegin, rewrapped.runs);
  for (std::size_t i = kept + rewrapped.runs.size(); i < runs_.size(); ++i) {
    runs_[i].start += shift;
    runs_[i].firstRow += rowShift;
  }
}

void WrapRuns::ReplaceRuns(std::size_t begin, std::size_t end, const std::vector<Run>& fresh) {
  auto at = [this](std::size_t index) {
    return runs_.begin() + static_cast<std::ptrdiff_t>(index);
  };
  const std::size_t replaced = end - begin;
  if (fresh.size() > replaced) {
    ReserveRuns(runs_, fresh.size() - replaced);
    runs_.insert(at(end), fresh.size() - replaced, Run{});
  } else {
    runs_.erase(at(begin + fresh.size()), at(end));
  }
  std::copy(fresh.begin(), fresh.end(), at(begin));
}

WrapRuns::Row WrapRuns::RowAt(Position row, Position rows, Position length,
                              Position columns) const {
  const std::size_t index = RunOfRow(row);
  const Run& run = runs_[index];
  const Position start = run.start + (row - run.firstRow) * columns;
  if (row + 1 < run.firstRow + RunRows(index, rows)) return {start, start + columns};
  return {start, index + 1 < runs_.size() ? runs_[index + 1].start : length};
}

Position WrapRuns::RowOf(Position offset, Position rows, Position columns) const {
  const std::size_t index = RunOfOffset(offset);
  const Run& run = runs_[index];
  return run.firstRow + std::min((offset - run.start) / columns, RunRows(index, rows) - 1);
}

std::size_t WrapRuns::IndexOf(std::vector<Run>::const_iterator run) const {
  return static_cast<std::size_t>(run - runs_.begin());
}

std::size_t WrapRuns::RunOfRow(Position row) const {
  return IndexOf(std::ranges::upper_bound(runs_, row, {}, &Run::firstRow)) - 1;
}

std::size_t WrapRuns::RunOfOffset(Position offset) const {
  return IndexOf(std::ranges::upper_bound(runs_, offset, {}, &Run::start)) - 1;
}

Position WrapRuns::RunRows(std::size_t index, Position rows) const {
  const Position end = index + 1 < runs_.size() ? runs_[index + 1].firstRow : rows;
  return end - runs_[index].firstRow;
}

}  // namespace mirelta
