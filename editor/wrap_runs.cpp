#include "editor/wrap_runs.h"

#include <algorithm>
#include <utility>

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

/// Appends the row `row` starting at `start` to `runs` unless it goes on in step from the last
/// run there, or from `before` (the run before them) while `runs` is empty.
void AddRow(std::vector<Run>& runs, const Run* before, Position start, Position row,
            Position columns, Position length) {
  const Run* last = runs.empty() ? before : &runs.back();
  if (last != nullptr && last->start + (row - last->firstRow) * columns == start) return;
  if (runs.size() == runs.capacity() && runs.size() >= 1024) {
    // An edit that never falls back into step (a line of equal words, shifted by a word)
    // re-wraps the rest of the line: room for all of it at once, not doubling copies.
    runs.reserve(runs.size() + static_cast<std::size_t>((length - start) / columns * 5 / 4) + 1024);
  }
  runs.push_back({start, row});
}

}  // namespace

/// Where WrapRows stopped.
struct WrapRuns::Stop {
  Run next;                // the first row not wrapped (past the last row at the line's end)
  Position oldRow = -1;    // the old row that `next` is, moved by the edit; -1: none
  std::size_t oldRun = 0;  // the old run holding oldRow
};

Position WrapRuns::Wrap(SourceLine line, Position columns) {
  const Position length = line.Length();
  runs_.clear();
  // Rows are seldom much shorter than W; pages reserved and not written cost nothing.
  runs_.reserve(static_cast<std::size_t>(length / columns + length / (4 * columns) + 16));
  return WrapRows(line, columns, {0, 0}, nullptr, nullptr, 0, runs_).next.firstRow;
}

Position WrapRuns::Rewrap(SourceLine line, Position columns, Position oldRows,
                          const Edit& edit) {
  if (runs_.empty()) return Wrap(line, columns);
  // A row's wrap reads at most up to W bytes past its start or to the end of its hanging
  // blanks; neither reaches past the row after it, so only the row before the edit's row
  // and those after it can change.
  const Position row = std::max<Position>(0, RowOf(edit.offset, oldRows, columns) - 1);
  const Run from{RowAt(row, oldRows, line.Length(), columns).start, row};
  // The runs before this one stay: they hold only rows before `row`, or go on in step to it.
  const std::size_t kept = IndexOf(std::ranges::lower_bound(runs_, row, {}, &Run::firstRow));

  std::vector<Run> fresh;
  const Stop stop =
      WrapRows(line, columns, from, kept > 0 ? &runs_[kept - 1] : nullptr, &edit, oldRows, fresh);
  if (stop.oldRow < 0) {
    ReplaceRunsFrom(kept, fresh);
    return stop.next.firstRow;
  }
  const Position rowShift = stop.next.firstRow - stop.oldRow;
  SpliceInStep(kept, fresh, stop, edit.inserted - edit.removed, rowShift);
  return oldRows + rowShift;
}

WrapRuns::Stop WrapRuns::WrapRows(SourceLine line, Position columns, Run from,
                                  const Run* before, const Edit* edit, Position oldRows,
                                  std::vector<Run>& out) {
  const Position length = line.Length();
  // After an edit that kept the old rest, a new row that starts after the inserted bytes may be
  // an old row, moved by the edit.
  const bool mayMeet = edit != nullptr && edit->tailKept;
  const Position shift = mayMeet ? edit->inserted - edit->removed : 0;
  const Position tailFrom = mayMeet ? edit->offset + edit->inserted : 0;
  std::size_t oldRun = mayMeet ? RunOfOffset(tailFrom - shift) : 0;  // only moves forward

  // Rows and starts stay plain locals: this loop runs once per row of a long line.
  Position row = from.firstRow;
  Position start = from.start;
  Position oldRow = -1;
  LineWrapper wrapper(std::move(line), columns);
  while (true) {
    if (mayMeet && start >= tailFrom) {
      oldRow = OldRowStartingAt(start - shift, columns, oldRows, oldRun);
      if (oldRow >= 0) break;
    }
    const auto step = wrapper.From(start);
    AddRow(out, before, start, row, columns, length);
    row += step.count;
    start = step.next;
    if (start >= length) break;
  }
  return {{start, row}, oldRow, oldRun};
}

Position WrapRuns::OldRowStartingAt(Position offset, Position columns, Position oldRows,
                                    std::size_t& run) const {
  while (run + 1 < runs_.size() && runs_[run + 1].start <= offset) ++run;
  const Position distance = offset - runs_[run].start;
  if (distance % columns != 0 || distance / columns >= RunRows(run, oldRows)) return -1;
  return runs_[run].firstRow + distance / columns;
}

void WrapRuns::ReplaceRunsFrom(std::size_t kept, const std::vector<Run>& fresh) {
  runs_.resize(kept);
  ReserveRuns(runs_, fresh.size());
  runs_.insert(runs_.end(), fresh.begin(), fresh.end());
}

void WrapRuns::SpliceInStep(std::size_t kept, std::vector<Run>& fresh, const Stop& stop,
                            Position shift, Position rowShift) {
  std::size_t tailBegin = stop.oldRun;
  if (runs_[tailBegin].firstRow < stop.oldRow) {
    // The row in step lies inside an old run: from it on, that run's rows are a run of their own.
    fresh.push_back(stop.next);
    ++tailBegin;
  }
  // The runs between are replaced in place, so the tail moves at most once.
  const auto at = [this](std::size_t index) {
    return runs_.begin() + static_cast<std::ptrdiff_t>(index);
  };
  const std::size_t replaced = tailBegin - kept;
  if (fresh.size() > replaced) {
    ReserveRuns(runs_, fresh.size() - replaced);
    runs_.insert(at(tailBegin), fresh.size() - replaced, Run{});
  } else {
    runs_.erase(at(kept + fresh.size()), at(tailBegin));
  }
  std::copy(fresh.begin(), fresh.end(), at(kept));
  for (std::size_t i = kept + fresh.size(); i < runs_.size(); ++i) {
    runs_[i].start += shift;
    runs_[i].firstRow += rowShift;
  }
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
