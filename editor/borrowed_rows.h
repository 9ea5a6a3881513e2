// Rows of a text that follow from what is known of another text, without a look at the text's
// own bytes: a result page made from the Input is laid out from the Input's rows. They serve
// look-ups at their column count until the text is edited; then, or at another column count,
// the text's own lines are written out from them (RowLayout::Borrow).
#pragma once

#include <cstdint>
#include <vector>

#include "editor/partitioning.h"

namespace mirelta {

class Progress;

class BorrowedRows {
 public:
  using Position = std::int64_t;

  struct Row {
    Position start;
    Position end;  // before the line break
  };

  /// The text's own lines, as RowLayout keeps them.
  struct Lines {
    Partitioning starts;  // the start of each line and, last, the text's end
    Position columns = 0;  // the column count `rows` are for; 0: no rows
    Partitioning rows;     // the first row of each line; the end is the row count
    /// The lines longer than RowLayout::kLongLine, ascending; none holds a blank.
    std::vector<Position> longLines;
  };

  virtual ~BorrowedRows() = default;

  /// The length of the text laid out.
  virtual Position TextLength() const = 0;
  /// The column count the rows are for; 0 when there are none (the lines are written out at
  /// the first look-up).
  virtual Position Columns() const = 0;
  virtual Position RowCount() const = 0;
  /// Row `row`, clamped to the rows there are.
  virtual Row RowAt(Position row) const = 0;
  /// The last row that starts at or before `position`, clamped to the text.
  virtual Position RowOf(Position position) const = 0;
  /// The number of the text's lines, the work of WriteOut.
  virtual Position LineCount() const = 0;
  /// Writes the text's own lines out, with their rows at Columns(). Reads nothing but this
  /// object, so it may run on another thread. Tells `progress`, when given, the bytes of the
  /// text done, and throws WorkCancelled once it is cancelled.
  virtual Lines WriteOut(Progress* progress) const = 0;
};

}  // namespace mirelta
