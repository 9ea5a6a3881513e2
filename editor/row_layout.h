// The displayed rows of an editor's text: its lines word-wrapped at a column count, kept up to
// date through edits without a whole-text pass per keystroke.
//
// Wrap rule, for one line (its bytes without the line break) and W columns: a row that holds
// the rest of the line is the last one. Otherwise, if the byte W cells after the row's start is
// a blank, the row's words fit and the blanks from there hang at its end (they belong to the
// row); if not, the row ends after the last blank among its first W bytes, and a row without
// one cuts its word after W bytes. An empty line is one empty row. A blank is the byte 32.
//
// Lines are found from a table of line starts. The rows of a line that is no longer than W, or
// has no blank, follow by arithmetic. Other lines up to kLongLine bytes are wrapped when asked
// (a few microseconds); longer ones keep their wrap as runs of rows W apart, which an edit
// re-wraps only from the row before it until the rows fall back into step with the old ones.
//
// The text is read through a TextSource: a line up to kLongLine bytes may be joined into one
// view, a longer one is read only near where its rows are wrapped, and whole-text scans go span
// by span.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/borrowed_rows.h"
#include "editor/partitioning.h"
#include "editor/text_source.h"
#include "editor/wrap_runs.h"

namespace mirelta {

class Progress;

class RowLayout {
 public:
  using Position = std::int64_t;

  struct Row {
    Position start;
    Position end;  // before the line break; hanging blanks included
  };

  /// Lines longer than this keep their wrap and their number of blanks.
  static constexpr Position kLongLine = 16384;

  /// A row of a line: its index in the line and its offset.
  struct RowStart {
    Position row = 0;
    Position start = 0;
  };

  /// Rows firstRow, firstRow + 1, ... of a long line start at start, start + W, ...; the run
  /// ends where the next one begins, and so does its last row.
  using Run = WrapRuns::Run;

  /// The text was replaced as a whole: everything is rebuilt on the next look-up.
  /// `holdsLineBreak` false tells that the text is one line, which then need not be searched;
  /// `holdsBlank` false that it has no blank, so that its rows follow by arithmetic without a
  /// look at its bytes.
  void Invalidate(bool holdsLineBreak = true, bool holdsBlank = true);
  /// As Invalidate, and gives the storage back (the text was emptied).
  void Release();
  /// The text's lines and, when they are laid out in rows, its rows, where each line's rows
  /// follow from its length alone: it fits one row, or holds no blank and wraps every
  /// Columns() bytes, so that the rows of the text read backwards are these, reversed.
  /// `blankFree` tells that the text holds no blank; otherwise the lines longer than a row
  /// that are not known to be blank-free are read, and rows must be laid out. Empty while the
  /// lines are not laid out, or when a line longer than a row holds a blank.
  std::optional<BorrowedRows::Lines> EvenLines(const TextSource& text, bool blankFree);
  /// The text was replaced as a whole by one that `rows` lay out: look-ups at their column
  /// count are answered from them, with a look at no text; at another, or once the text is
  /// edited, the lines are written out from them first.
  void Borrow(std::shared_ptr<const BorrowedRows> rows);

  /// Borrowed rows' lines, written out ahead of the edit that would write them out itself, so
  /// that the wait can be shown and stopped.
  struct WrittenOut {
    std::shared_ptr<const BorrowedRows> from;
    BorrowedRows::Lines lines;
  };
  /// The number of lines the next edit writes out first (0 when the rows are the text's own).
  Position LinesToWriteOut() const;
  /// Returns work that writes those lines out, which reads nothing of this layout and so may
  /// run on another thread while the layout is read; give its result to Adopt. The work tells
  /// `progress` the bytes of the text done and throws WorkCancelled once it is cancelled. Call
  /// only while LinesToWriteOut() > 0.
  std::function<WrittenOut(Progress* progress)> WriteOutWork() const;
  /// Takes lines written out by the work of WriteOutWork, unless the layout has changed since
  /// (then the next edit writes them out itself).
  void Adopt(WrittenOut&& written);
  /// The bytes [position, position + removed.size()) of the old text were replaced by
  /// `insertedLength` bytes; `text` is the new text. The text holds line breaks only as CR LF
  /// pairs, and the edit does not split one.
  void Replace(const TextSource& text, Position position, std::string_view removed,
               Position insertedLength);

  /// Whether the text holds a blank, when the lines laid out tell it without a look at the
  /// text (a text of one long line, whose blanks are counted).
  std::optional<bool> KnownHoldsBlank() const;

  /// `text` is the text the layout describes; columns >= 1.
  Position RowCount(const TextSource& text, Position columns);
  /// Row `row` (clamped to the rows there are).
  Row RowAt(const TextSource& text, Position row, Position columns);
  /// The last row that starts at or before `position` (clamped to the text).
  Position RowOf(const TextSource& text, Position position, Position columns);

 private:
  struct LongLine {
    Position line;
    Position blanks;
    WrapRuns runs;  // the wrap at columns_ when it has blanks and rows are built
  };
  using LongLines = std::vector<LongLine>;
  struct LinesEdit;

  /// Leaves the borrowed rows for lines of the text's own, written out from them.
  void WriteOutBorrowed();
  /// Leaves the borrowed rows for the lines written out of them.
  void Take(BorrowedRows::Lines&& written);
  /// Whether a look-up at `columns` is answered from borrowed rows (after writing them out
  /// when it cannot be).
  bool FromBorrowed(Position columns);

  void EnsureLines(const TextSource& text);
  void EnsureRows(const TextSource& text, Position columns);
  void ReplaceWithinLine(const TextSource& text, Position line, Position position,
                         std::string_view removed, Position insertedLength);
  void ReplaceAcrossLines(const TextSource& text, Position firstLine, Position lastLine,
                          Position position, std::string_view removed, Position insertedLength,
                          Position newBreaks);

  // Steps of ReplaceWithinLine.
  /// Brings `line`'s long-line entry up to date with its new content, in which the edit put
  /// the bytes [position, position + insertedLength); returns it (null if the line is not long
  /// now).
  LongLine* UpdateLongLine(const TextSource& text, Position line, std::string_view removed,
                           Position position, Position insertedLength);
  /// Rows of a line after an edit in it: a long line that kept its runs re-wraps them from the
  /// edit on; any other line is wrapped afresh.
  Position EditedLineRows(LongLine* entry, const TextSource& text, Position line,
                          Position oldRows, const WrapRuns::Edit& edit);

  // Steps of ReplaceAcrossLines, in order.
  LinesEdit BeginLinesEdit(Position firstLine, Position lastLine, Position position,
                           Position insertedLength, Position newBreaks);
  void ReplaceLineStarts(const TextSource& text, const LinesEdit& edit, Position shift);
  /// Returns the first entry of the new lines (or the one after them).
  LongLines::iterator ReplaceLongLines(const TextSource& text, const LinesEdit& edit);
  LongLines NewLongLines(const TextSource& text, const LinesEdit& edit) const;
  /// The first row of each new line and, last, the row after them.
  std::vector<Position> WrapNewLines(const TextSource& text, LinesEdit& edit,
                                     LongLines::iterator nextLong);
  void SpliceRows(const LinesEdit& edit, const std::vector<Position>& rowStarts);

  Position ContentLength(Position line) const;
  /// The bytes of a line of at most kLongLine bytes, in one view (valid until the next read).
  std::string_view ShortContent(const TextSource& text, Position line);
  /// A line read a span at a time.
  SourceLine LongContent(const TextSource& text, Position line) const;
  /// Number of rows of `line` (rows_ must be valid).
  Position LineRows(Position line) const { return rows_.Start(line + 1) - rows_.Start(line); }
  /// The first entry in longLines_ of `line` or a later line.
  LongLines::iterator LongLineFrom(Position line);
  /// `line`'s entry in longLines_, or null.
  LongLine* FindLongLine(Position line);
  /// Number of rows of `line` wrapped afresh (`entry`: its LongLine entry, or null).
  Position FreshLineRows(LongLine* entry, const TextSource& text, Position line);
  /// Number of rows of a line that has no LongLine entry.
  Position ShortLineRows(const TextSource& text, Position line);
  /// Wraps the long line `entry` afresh and returns its number of rows.
  Position WrapLongLine(LongLine& entry, const TextSource& text) const;

  bool linesValid_ = false;
  bool oneLine_ = false;  // the text holds no line break: lines_ need no search
  bool blankFree_ = false;  // the text holds no blank: long lines need no count
  Partitioning lines_;    // starts of the text lines; the end is the text length
  LongLines longLines_;   // every line longer than kLongLine, by line index
  Position columns_ = 0;  // the column count rows_ and the runs are for; 0: none
  Partitioning rows_;     // first row of each line; the end is the row count
  struct {
    Position line = -1;
    RowStart start;
  } cursor_;  // the last row found in a line wrapped when asked, to go on from
  std::string scratch_;  // a short line that lies across spans, joined
  std::shared_ptr<const BorrowedRows> borrowed_;  // set while the rows are borrowed
};

}  // namespace mirelta
