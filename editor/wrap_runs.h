// The wrap of one long line at W columns, kept as runs of rows W apart. A row start that is not
// W after the one before it (a row ended at a blank, or grown by hanging blanks) begins a run, so
// a line of words takes about one run per row and a word cut into many rows one run in all.
//
// The runs do not hold the line's row count or W: RowLayout has both and passes them in.
// An edit re-wraps only from the row before it until a new row start falls back into step with
// an old one; from there on the old runs stay, moved by the edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/line_wrapper.h"

namespace mirelta {

class WrapRuns {
 public:
  using Position = std::int64_t;

  /// Rows firstRow, firstRow + 1, ... of the line start at start, start + W, ...; the run
  /// ends where the next one begins, and so does its last row.
  struct Run {
    Position start;     // offset in the line
    Position firstRow;  // row index in the line
  };

  struct Row {
    Position start;
    Position end;  // hanging blanks included
  };

  /// An edit inside the line since the runs were made.
  struct Edit {
    Position offset;    // where old and new line first differ
    Position removed;   // bytes of the old line replaced there
    Position inserted;  // bytes of the new line put in their place
    bool tailKept;      // the rest of the line is the old line's rest (else nothing is known)
  };

  bool Empty() const { return runs_.empty(); }
  /// Gives the storage back (the line is wrapped by arithmetic).
  void Release() { std::vector<Run>().swap(runs_); }

  /// Wraps `line` afresh; returns its number of rows.
  Position Wrap(SourceLine line, Position columns);
  /// Brings the runs of the old line (`oldRows` rows) up to date with `line` after `edit`,
  /// re-wrapping from the row before the edit's until a row falls back into step with an old
  /// one. Returns the line's number of rows.
  Position Rewrap(SourceLine line, Position columns, Position oldRows, const Edit& edit);

  /// Row `row` of the line, which has `rows` rows and `length` bytes.
  Row RowAt(Position row, Position rows, Position length, Position columns) const;
  /// The row of the line (`rows` rows) that shows `offset`.
  Position RowOf(Position offset, Position rows, Position columns) const;

 private:
  struct Stop;

  std::size_t IndexOf(std::vector<Run>::const_iterator run) const;
  /// The run that holds row `row`.
  std::size_t RunOfRow(Position row) const;
  /// The run that holds the byte at `offset`.
  std::size_t RunOfOffset(Position offset) const;
  /// Number of rows of run `index` in a line of `rows` rows.
  Position RunRows(std::size_t index, Position rows) const;

  /// Wraps rows from `from` on into `out` (`before`: the run they may go on from) until the
  /// line ends or, after `edit` (if any), a row is an old one moved by the edit. Wrap and Rewrap
  /// share it: copies of this loop specialised for each caller ran up to twice as slow.
  Stop WrapRows(SourceLine line, Position columns, Run from, const Run* before, const Edit* edit,
                Position oldRows, std::vector<Run>& out);
  /// The old row that starts at the old offset `offset`, or -1. `run` is an old run at or
  /// before it; it moves forward to the run holding `offset`.
  Position OldRowStartingAt(Position offset, Position columns, Position oldRows,
                            std::size_t& run) const;
  /// Replaces the runs from `kept` on by `fresh` (no row fell back into step).
  void ReplaceRunsFrom(std::size_t kept, const std::vector<Run>& fresh);
  /// Puts `fresh` in place of the old runs from `kept` up to the row in step, and moves the runs
  /// from there on by the edit: `shift` bytes and `rowShift` rows.
  void SpliceInStep(std::size_t kept, std::vector<Run>& fresh, const Stop& stop, Position shift,
                    Position rowShift);

  std::vector<Run> runs_;  // by row; the first one starts row 0 at offset 0
};

}  // namespace mirelta
