// The rows of the reversal of a text with line breaks, as an editor holds that reversal,
// borrowed from the text's own rows: a line of the text that fits one row, or holds no blank
// and wraps every so many bytes, wraps the same way reversed, so the reversal's rows are the
// text's rows in reverse order, with one row more for each empty line the reversal adds
// (reversed_lines.h). The Reverse and Reverse Complement pages are laid out from them without a
// look at their bytes, and their lines are written out of them before the first edit.
#pragma once

#include <memory>

#include "editor/borrowed_rows.h"
#include "editor/editor_model.h"
#include "editor/partitioning.h"
#include "editor/view_of.h"
#include "pages/reversed_lines.h"

namespace mirelta {

class ReversalRows : public BorrowedRows {
 public:
  /// The reversal of the text whose lines and rows are `source` (EditorModel::EvenLines).
  explicit ReversalRows(Lines source);

  /// The reversal's lines.
  const std::shared_ptr<const ReversedLines>& Reversed() const { return lines_; }

  Position TextLength() const override { return lines_->Length(); }
  Position Columns() const override { return columns_; }
  Position RowCount() const override;
  Row RowAt(Position row) const override;
  Position RowOf(Position position) const override;
  Position LineCount() const override { return lines_->LineCount(); }
  Lines WriteOut(Progress* progress) const override;

 private:
  /// The rows before the reversal's line of the text's line `line`.
  Position RowsBefore(Position line) const;
  /// The rows of the reversal's line of the text's line `line`, without an added empty one.
  Position Rows(Position line) const {
    return sourceRows_.Start(line + 1) - sourceRows_.Start(line);
  }

  std::shared_ptr<const ReversedLines> lines_;
  Partitioning sourceRows_;  // first row of each of the text's lines; the end is the row count
  Position columns_;         // the column count sourceRows_ are for; 0: none
};

/// The rows of the reversal of `input`'s text, or null while its lines are not laid out, or
/// when one of them longer than a row holds a blank (its reversal wraps otherwise). `shown`,
/// the view a page shows now, lends its rows when it is a reversal of the same text.
std::shared_ptr<const ReversalRows> ReversalRowsOf(const EditorModel& input,
                                                   const ViewOf* shown = nullptr);

/// The lines of the reversal that `view` is, when it is one laid out in lines; else null.
std::shared_ptr<const ReversedLines> ReversedLinesOf(const ViewOf& view);

}  // namespace mirelta
