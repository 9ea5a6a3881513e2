#include "pages/reversal_rows.h"

#include <algorithm>

#include "base/progress.h"
#include "editor/row_layout.h"

namespace mirelta {

using Position = BorrowedRows::Position;

ReversalRows::ReversalRows(Lines source)
    : lines_(std::make_shared<const ReversedLines>(std::move(source.starts))),
      sourceRows_(std::move(source.rows)),
      columns_(source.columns) {}

Position ReversalRows::RowCount() const {
  // The text's rows, and one for each empty line added.
  return sourceRows_.End() + lines_->LineCount() - lines_->Count();
}

Position ReversalRows::RowsBefore(Position line) const {
  // The rows of the text's lines after `line`, and one for each empty line added among them.
  const Position added = lines_->IndexOf(line) - (lines_->Count() - 1 - line);
  return sourceRows_.End() - sourceRows_.Start(line + 1) + added;
}

BorrowedRows::Row ReversalRows::RowAt(Position row) const {
  row = std::clamp<Position>(row, 0, RowCount() - 1);
  // The first text line whose rows start at or before `row` (they fall as the line grows).
  const Position source =
      lines_->FirstLineWhere([&](Position line) { return RowsBefore(line) <= row; });
  const ReversedLines::Line line = lines_->LineOf(source);
  const Position index = row - RowsBefore(source);
  if (index >= Rows(source)) {
    const Position added = line.start + line.length + 2;
    return {added, added};
  }
  // A line without blanks wraps every `columns_` bytes.
  return {line.start + index * columns_,
          line.start + std::min(line.length, (index + 1) * columns_)};
}

Position ReversalRows::RowOf(Position position) const {
  position = std::clamp<Position>(position, 0, lines_->Length());
  const ReversedLines::Line line = lines_->LineAt(position);
  const Position before = RowsBefore(line.source);
  const Position rows = Rows(line.source);
  if (line.added) return before + rows;
  const Position offset = std::min(position - line.start, line.length);
  return before + std::min(offset / columns_, rows - 1);
}

BorrowedRows::Lines ReversalRows::WriteOut(Progress* progress) const {
  constexpr Position kLinesPerReport = Position{1} << 16;
  const ReversedLines& reversed = *lines_;
  Lines written;
  written.columns = columns_;
  // Progress in bytes of the text, as a load or save tells it.
  if (progress) progress->SetTotal(reversed.Length());
  written.starts.Restart(reversed.LineCount());
  // The rows at the borrowed column count come with the lines: a line fits one row or, as it
  // holds no blank, wraps every `columns_` bytes.
  if (columns_ != 0) written.rows.Restart(reversed.LineCount());
  Position line = 0;
  Position row = 0;
  reversed.ForEachLine([&](Position start, Position length) {
    written.starts.Append(start);
    if (columns_ != 0) {
      written.rows.Append(row);
      row += length <= columns_ ? 1 : (length + columns_ - 1) / columns_;
    }
    if (length > RowLayout::kLongLine) written.longLines.push_back(line);
    if (++line % kLinesPerReport == 0 && progress) {
      if (progress->Cancelled()) throw WorkCancelled();
      progress->SetDone(start);
    }
  });
  written.starts.Append(reversed.Length());
  if (columns_ != 0) written.rows.Append(row);
  return written;
}

std::shared_ptr<const ReversalRows> ReversalRowsOf(const EditorModel& input,
                                                   const ViewOf* shown) {
  if (shown && shown->source.SamePieces(input.Source())) {
    if (auto rows = std::dynamic_pointer_cast<const ReversalRows>(shown->rows)) return rows;
  }
  std::optional<BorrowedRows::Lines> lines = input.EvenLines();
  if (!lines) return nullptr;
  return std::make_shared<const ReversalRows>(std::move(*lines));
}

std::shared_ptr<const ReversedLines> ReversedLinesOf(const ViewOf& view) {
  const auto rows = std::dynamic_pointer_cast<const ReversalRows>(view.rows);
  return rows ? rows->Reversed() : nullptr;
}

}  // namespace mirelta
