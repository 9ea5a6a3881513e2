/*
 * Answers which row shows a byte and which bytes a row shows, from two parallel tables: the byte
 * start of each line and the first row of each line. A look-up builds whatever is missing, lines
 * before rows, then finds the line in one table and the row inside it by arithmetic, stored runs
 * or a wrap made on the spot. An edit patches the line starts first, then the long-line entries,
 * then the rows, because each step reads what the one before it left. While rows are borrowed,
 * look-ups go to them until an edit or another column count turns them into tables of this
 * layout's own. An edit that throws half-way drops the tables, and the next look-up rebuilds them
 * from the text.
 */
#include "editor/row_layout.h"

#include <algorithm>
#include <span>

#include "editor/byte_scan.h"
#include "editor/line_wrapper.h"
#include "editor/text_reader.h"

namespace mirelta {

namespace {

using Position = RowLayout::Position;

/// Number of blanks in [from, to) of `text`.
Position CountBlanks(const TextSource& text, Position from, Position to) {
  return CountByte(text, kWrapBlank, from, to);
}

/// Calls visit(position) with the position after each line feed in [from, to) of `text`, in
/// order.
template <class Visit>
void ForEachLineStart(const TextSource& text, Position from, Position to, Visit&& visit) {
  ForEachSpan(text, from, to, [&](Position at, std::string_view span) {
    scan::ForEachByte(span, '\n', [&](std::size_t lineFeed) {
      // The line feed's index counts from the start of its span, so the span's own position is
      // added; a line feed at index 4 of a span at 100 gives a line start at 105.
      visit(at + static_cast<Position>(lineFeed) + 1);
    });
    return true;
  });
}

// Division rounded up, with an empty line still taking one row. At 80 columns, 80 bytes give 159 /
// 80 = 1 row and 81 bytes give 160 / 80 = 2.
Position ArithmeticRows(Position length, Position columns) {
  return length == 0 ? 1 : (length + columns - 1) / columns;
}

Position WrappedRows(std::string_view line, Position columns) {
  // This also covers the empty line, for which the loop below would not run and would count 0
  // rows.
  if (std::ssize(line) <= columns) return 1;
  LineWrapper wrapper(ViewLine(line), columns);
  Position rows = 0;
  for (Position start = 0; start < std::ssize(line);) {
    // A step stands for `count` rows that start `columns` apart from `start`; `next` is where the
    // row after them starts, so the loop moves by groups of rows rather than row by row.
    const auto step = wrapper.From(start);
    rows += step.count;
    start = step.next;
  }
  return rows;
}

/// Row `row` of a line wrapped from the row start `from` (a row start of that line, or 0).
RowLayout::Row WrappedRow(std::string_view line, Position columns, Position row,
                          RowLayout::RowStart from) {
  const Position length = std::ssize(line);
  if (length <= columns) return {0, length};
  LineWrapper wrapper(ViewLine(line), columns);
  Position first = from.row;
  for (Position start = from.start; start < length;) {
    const auto step = wrapper.From(start);
    if (row < first + step.count) {
      const Position index = row - first;
      const Position rowStart = start + index * columns;
      // Rows inside a step end where the next one starts, but the step's last row ends at `next`,
      // which need not be a multiple of `columns` away. With 10 columns, a start of 20, 3 rows and
      // `next` 47, the rows are 20-30, 30-40 and 40-47.
      return {rowStart, index + 1 < step.count ? rowStart + columns : step.next};
    }
    first += step.count;
    start = step.next;
  }
  // A row past the line's last one comes out as an empty row at the line's end.
  return {length, length};
}

/// The row of a line that shows `offset`, wrapping from the row start `from` (at or before
/// `offset`). Returns the row and its start.
RowLayout::RowStart WrappedRowOf(std::string_view line, Position columns, Position offset,
                                 RowLayout::RowStart from) {
  const Position length = std::ssize(line);
  if (length <= columns) return {0, 0};
  LineWrapper wrapper(ViewLine(line), columns);
  Position first = from.row;
  for (Position start = from.start;;) {
    const auto step = wrapper.From(start);
    // The second test stops at the last step, so an offset equal to the line's length is given to
    // the last row instead of running past the end.
    if (offset < step.next || step.next >= length) {
      // Hanging blanks can make a step's last row longer than `columns`, so the quotient is
      // capped. With 10 columns and one row from 0 to 13, offset 12 gives 12 / 10 = 1, which is
      // brought back to row 0.
      const Position index = std::min((offset - start) / columns, step.count - 1);
      return {first + index, start + index * columns};
    }
    first += step.count;
    start = step.next;
  }
}

}  // namespace

/// An edit that removes or makes line breaks, with what its steps need of the old first and
/// last lines, taken before their starts and entries change.
struct RowLayout::LinesEdit {
  Position firstLine;
  Position removedLines;    // old lines firstLine + 1 ... firstLine + removedLines go
  Position newBreaks;       // new lines firstLine + 1 ... firstLine + newBreaks come
  Position position;        // where the edit starts in the text
  Position insertedEnd;     // where the inserted bytes end in the new text
  Position headLength;      // bytes of the old first line before `position`
  Position oldFirstLength;  // the old first line's length
  bool headBlankFree;       // the old first line is long and has no blanks, so neither has its head
  bool tailBlankFree;       // the same of the old last line and its rest after the edit
  WrapRuns headRuns;        // the old first line's runs (none if it had none)
};

// ---- RowLayout ----

void RowLayout::Invalidate(bool holdsLineBreak, bool holdsBlank) {
  borrowed_.reset();
  cursor_ = {};
  linesValid_ = false;
  oneLine_ = !holdsLineBreak;
  blankFree_ = !holdsBlank;
  // Look-ups ask for at least one column, so 0 matches no request and makes EnsureRows build the
  // rows again.
  columns_ = 0;
  longLines_.clear();
  // A text of one line needs no room for the starts of many (a text cleaned of its breaks).
  if (oneLine_) {
    lines_ = Partitioning();
    rows_ = Partitioning();
  }
}

// An empty result means unknown, not blank-free: a line short enough to have no entry has no blank
// count to consult.
std::optional<bool> RowLayout::KnownHoldsBlank() const {
  if (borrowed_) return std::nullopt;
  if (!linesValid_ || lines_.Count() != 1 || longLines_.size() != 1) return std::nullopt;
  return longLines_.front().blanks > 0;
}

void RowLayout::Release() {
  Invalidate();
  lines_ = Partitioning();
  rows_ = Partitioning();
  // Swapping with a temporary gives up the vector's capacity, which clear() would keep.
  std::vector<LongLine>().swap(longLines_);
  std::string().swap(scratch_);
}

Position RowLayout::ContentLength(Position line) const {
  const Position next = lines_.Start(line + 1);
  const Position start = lines_.Start(line);
  return line + 1 < lines_.Count() ? next - start - 2 : next - start;
}

std::string_view RowLayout::ShortContent(const TextSource& text, Position line) {
  const Position start = lines_.Start(line);
  return Window(text, start, start + ContentLength(line), scratch_);
}

SourceLine RowLayout::LongContent(const TextSource& text, Position line) const {
  return SourceLine(text, lines_.Start(line), ContentLength(line));
}

// A binary search, so longLines_ must stay sorted by line. When the line has no entry, the result
// is also the place where inserting one keeps that order.
RowLayout::LongLines::iterator RowLayout::LongLineFrom(Position line) {
  return std::ranges::lower_bound(longLines_, line, {}, &LongLine::line);
}

// The pointer leads into the vector, so inserting or erasing entries makes it invalid.
RowLayout::LongLine* RowLayout::FindLongLine(Position line) {
  const auto entry = LongLineFrom(line);
  return entry != longLines_.end() && entry->line == line ? &*entry : nullptr;
}

Position RowLayout::FreshLineRows(LongLine* entry, const TextSource& text, Position line) {
  return entry != nullptr ? WrapLongLine(*entry, text) : ShortLineRows(text, line);
}

Position RowLayout::ShortLineRows(const TextSource& text, Position line) {
  if (ContentLength(line) <= columns_) return 1;
  return WrappedRows(ShortContent(text, line), columns_);
}

// A line without blanks needs no runs, so those left from when it had some are dropped. Otherwise
// the runs are stored in the entry for later look-ups and edits.
Position RowLayout::WrapLongLine(LongLine& entry, const TextSource& text) const {
  if (entry.blanks == 0) {
    entry.runs.Release();
    return ArithmeticRows(ContentLength(entry.line), columns_);
  }
  return entry.runs.Wrap(LongContent(text, entry.line), columns_);
}

void RowLayout::EnsureLines(const TextSource& text) {
  if (linesValid_) return;
  // Rows and runs belong to the lines they were built from, so new lines make EnsureRows start
  // over even at the same column count.
  columns_ = 0;
  longLines_.clear();
  const Position textLength = text.Length();
  // The size is the number of lines, while one value more is appended: every start and then the
  // end. For the 6 bytes of "ab", CR LF, "cd" the size is 2 and the values are 0, 4 and 6.
  lines_.Restart(oneLine_ ? 1 : CountByte(text, '\n', 0, textLength) + 1);
  lines_.Append(0);
  Position line = 0;
  Position lineStart = 0;
  // Long lines are merely noted during the scan. Their entries are made afterwards, since
  // ContentLength needs the following start and the final number of lines.
  std::vector<Position> longLines;
  auto addLine = [&](Position next, Position contentEnd) {
    if (contentEnd - lineStart > kLongLine) longLines.push_back(line);
    ++line;
    lineStart = next;
  };
  if (!oneLine_) {
    ForEachLineStart(text, 0, textLength, [&](Position next) {
      // The content ends before the CR LF pair, two bytes ahead of the next line's start.
      addLine(next, next - 2);
      lines_.Append(next);
    });
  }
  // The last line has no break, so its content runs to the end of the text. A text that ends in a
  // break gets an empty last line here.
  addLine(textLength, textLength);
  lines_.Append(textLength);
  longLines_.reserve(longLines.size());
  for (Position longLine : longLines) {
    const Position start = lines_.Start(longLine);
    const Position blanks =
        blankFree_ ? 0 : CountBlanks(text, start, start + ContentLength(longLine));
    longLines_.push_back({longLine, blanks, {}});
  }
  // Set last, so that an exception in any step above leaves the lines marked as not built and the
  // next look-up starts again.
  linesValid_ = true;
}

void RowLayout::EnsureRows(const TextSource& text, Position columns) {
  EnsureLines(text);
  if (columns_ == columns) return;
  // Must be set before the loop, because WrapLongLine wraps at columns_ rather than at the
  // parameter.
  columns_ = columns;
  cursor_ = {};
  rows_.Restart(lines_.Count());
  Position row = 0;
  // Entries and lines are both in ascending order, so one index moving along with the loop
  // replaces a search for each line.
  std::size_t nextLong = 0;
  const Position lines = lines_.Count();
  for (Position line = 0; line < lines; ++line) {
    rows_.Append(row);
    const Position length = ContentLength(line);
    if (nextLong < longLines_.size() && longLines_[nextLong].line == line) {
      row += WrapLongLine(longLines_[nextLong++], text);
    } else if (length <= columns) {
      row += 1;
    } else {
      row += WrappedRows(ShortContent(text, line), columns);
    }
  }
  // The closing value is the total row count. Lines that take 1, 1 and 3 rows give the table 0, 1,
  // 2 and the end 5.
  rows_.Append(row);
}

Position RowLayout::RowCount(const TextSource& text, Position columns) {
  if (FromBorrowed(columns)) return borrowed_->RowCount();
  EnsureRows(text, columns);
  return rows_.End();
}

RowLayout::Row RowLayout::RowAt(const TextSource& text, Position row, Position columns) {
  if (FromBorrowed(columns)) {
    const BorrowedRows::Row borrowed = borrowed_->RowAt(row);
    return {borrowed.start, borrowed.end};
  }
  EnsureRows(text, columns);
  // There is at least one line and each line has at least one row, so the upper bound is never
  // negative.
  row = std::clamp<Position>(row, 0, rows_.End() - 1);
  const Position line = rows_.Find(row);
  const Position index = row - rows_.Start(line);
  const Position lineStart = lines_.Start(line);
  const Position length = ContentLength(line);
  Row local{0, length};
  if (const LongLine* longLine = FindLongLine(line)) {
    if (longLine->blanks == 0) {
      // Rows of a blank-free line lie at multiples of the column count, and the last one is cut at
      // the line's length: 200 bytes at 80 columns end with the row 160-200.
      local = {index * columns, std::min(length, (index + 1) * columns)};
    } else {
      const WrapRuns::Row wrapped = longLine->runs.RowAt(index, LineRows(line), length, columns);
      local = {wrapped.start, wrapped.end};
    }
  } else if (length > columns) {
    // Rows asked one after another (painting, reading every line) go on from the last one.
    const bool goOn = cursor_.line == line && cursor_.start.row <= index;
    // The remembered row helps when it lies at or before the wanted one; for an earlier row the
    // wrap starts from the line's beginning, as wrapping goes forward only.
    local = WrappedRow(ShortContent(text, line), columns, index, goOn ? cursor_.start : RowStart{});
    cursor_ = {line, {index, local.start}};
  }
  return {lineStart + local.start, lineStart + local.end};
}

Position RowLayout::RowOf(const TextSource& text, Position position, Position columns) {
  if (FromBorrowed(columns)) return borrowed_->RowOf(position);
  EnsureRows(text, columns);
  position = std::clamp<Position>(position, 0, text.Length());
  const Position line = lines_.Find(position);
  const Position length = ContentLength(line);
  // A position inside the line break counts as the end of the content, so it falls on the line's
  // last row.
  const Position offset = std::min(position - lines_.Start(line), length);
  Position index = 0;
  if (const LongLine* longLine = FindLongLine(line)) {
    const Position lineRows = LineRows(line);
    // The cap matters at the end of a line that fills its rows exactly: offset 160 of 160 bytes at
    // 80 columns gives 2, but the last row is 1.
    index = longLine->blanks == 0 ? std::min(offset / columns, lineRows - 1)
                                  : longLine->runs.RowOf(offset, lineRows, columns);
  } else if (length > columns) {
    const bool goOn = cursor_.line == line && cursor_.start.start <= offset;
    const RowStart found = WrappedRowOf(ShortContent(text, line), columns, offset,
                                        goOn ? cursor_.start : RowStart{});
    cursor_ = {line, found};
    index = found.row;
  }
  return rows_.Start(line) + index;
}

void RowLayout::Replace(const TextSource& text, Position position, std::string_view removed,
                        Position insertedLength) {
  // Comes before the test of linesValid_, since writing out is what makes the lines valid; if it
  // fails, the edit has no tables to patch and returns below.
  if (borrowed_) WriteOutBorrowed();
  if (!linesValid_) {
    // What was known of the text may not hold of the edited one.
    oneLine_ = blankFree_ = false;
    return;
  }
  // The remembered row was wrapped from the old bytes, and its line number may shift as well.
  cursor_ = {};
  try {
    // lines_ still describes the old text, so both ends of the removed bytes are looked up in old
    // positions, whereas the new breaks are counted in the new text.
    const Position firstLine = lines_.Find(position);
    const Position lastLine = lines_.Find(position + std::ssize(removed));
    const Position newBreaks = CountByte(text, '\n', position, position + insertedLength);
    if (firstLine == lastLine && newBreaks == 0) {
      ReplaceWithinLine(text, firstLine, position, removed, insertedLength);
    } else {
      ReplaceAcrossLines(text, firstLine, lastLine, position, removed, insertedLength,
                         newBreaks);
    }
  } catch (...) {
    // Out of memory half-way: rebuild from the text when next asked.
    Invalidate();
  }
}

// ---- Rows borrowed from what another text's layout knows ----

std::optional<BorrowedRows::Lines> RowLayout::EvenLines(const TextSource& text, bool blankFree) {
  if (!linesValid_) return std::nullopt;
  const bool rows = columns_ != 0;
  if (!blankFree) {
    // Without a column count there is no telling which lines are longer than a row.
    if (!rows) return std::nullopt;
    // Long lines have their blanks counted; the other lines longer than a row are read.
    if (std::ranges::any_of(longLines_, [](const LongLine& line) { return line.blanks > 0; }))
      return std::nullopt;
    std::vector<Position> wide;
    const Position last = lines_.Count() - 1;
    lines_.ForEachLength([&](Position line, Position length) {
      // The lengths given here include the line break, which the last line does not have.
      const Position content = line < last ? length - 2 : length;
      if (content > columns_ && content <= kLongLine) wide.push_back(line);
    });
    if (std::ranges::any_of(wide, [&](Position line) {
          return ShortContent(text, line).find(kWrapBlank) != std::string_view::npos;
        })) {
      return std::nullopt;
    }
  }
  // A column count of 0 with an empty row table tells the receiver that only the lines are laid
  // out; Take checks for it.
  return BorrowedRows::Lines{lines_, rows ? columns_ : 0, rows ? rows_ : Partitioning(), {}};
}

void RowLayout::Borrow(std::shared_ptr<const BorrowedRows> rows) {
  // Invalidate drops borrowed_, so the new rows are set after it.
  Invalidate(true, false);
  borrowed_ = std::move(rows);
}

// A look-up at another column count ends the borrowing for good: the lines are written out and the
// caller goes on with tables of its own.
bool RowLayout::FromBorrowed(Position columns) {
  if (!borrowed_) return false;
  if (borrowed_->Columns() == columns) return true;
  WriteOutBorrowed();
  return false;
}

void RowLayout::WriteOutBorrowed() {
  try {
    Take(borrowed_->WriteOut(nullptr));
  } catch (...) {
    // Out of memory half-way: laid out from the text when next asked.
    Invalidate(true, false);
  }
}

RowLayout::Position RowLayout::LinesToWriteOut() const {
  return borrowed_ ? borrowed_->LineCount() : 0;
}

// The work holds its own share of the borrowed rows and not `this`, so they stay alive even if the
// layout lets go of them meanwhile.
std::function<RowLayout::WrittenOut(Progress*)> RowLayout::WriteOutWork() const {
  return [rows = borrowed_](Progress* progress) {
    return WrittenOut{rows, rows->WriteOut(progress)};
  };
}

void RowLayout::Adopt(WrittenOut&& written) {
  // Comparing pointers is enough to tell the same rows: `written.from` keeps them alive, so no
  // newer rows can have the same address.
  if (borrowed_ && borrowed_ == written.from) Take(std::move(written.lines));
}

void RowLayout::Take(BorrowedRows::Lines&& written) {
  Invalidate(true, false);
  lines_ = std::move(written.starts);
  longLines_.reserve(written.longLines.size());
  // Long lines written out are entered with no blanks, so their rows follow by arithmetic and they
  // need no runs.
  for (const Position line : written.longLines) longLines_.push_back({line, 0, {}});
  if (written.columns != 0) {
    rows_ = std::move(written.rows);
    columns_ = written.columns;
  }
  linesValid_ = true;
}

// ---- An edit within one line ----

void RowLayout::ReplaceWithinLine(const TextSource& text, Position line, Position position,
                                  std::string_view removed, Position insertedLength) {
  const Position lineStart = lines_.Start(line);
  // Moves the starts after `line` and leaves its own. It comes before UpdateLongLine, which judges
  // the line by its new length.
  lines_.Shift(line, insertedLength - std::ssize(removed));
  LongLine* entry = UpdateLongLine(text, line, removed, position, insertedLength);
  if (columns_ == 0) return;
  const Position oldRows = LineRows(line);
  const WrapRuns::Edit edit{position - lineStart, std::ssize(removed), insertedLength, true};
  // Later lines move by the difference in rows: a line going from 3 rows to 5 moves them by 2. The
  // old count was read from rows_ before this shift.
  rows_.Shift(line, EditedLineRows(entry, text, line, oldRows, edit) - oldRows);
}

RowLayout::LongLine* RowLayout::UpdateLongLine(const TextSource& text, Position line,
                                               std::string_view removed, Position position,
                                               Position insertedLength) {
  const auto entry = LongLineFrom(line);
  const bool found = entry != longLines_.end() && entry->line == line;
  const Position length = ContentLength(line);
  if (length <= kLongLine) {
    // The entry goes so that longLines_ keeps holding just the lines above the limit.
    if (found) longLines_.erase(entry);
    return nullptr;
  }
  if (!found) {
    const Position start = lines_.Start(line);
    // A line that has just become long is counted whole. Its runs start empty, which makes
    // EditedLineRows wrap it afresh.
    return &*longLines_.insert(entry, LongLine{line, CountBlanks(text, start, start + length), {}});
  }
  // The count is adjusted from the edited bytes alone: with 40 blanks, replacing two blanks by "a
  // b" gives 40 + 1 - 2 = 39.
  entry->blanks += CountBlanks(text, position, position + insertedLength) -
                   static_cast<Position>(scan::CountByte(removed, kWrapBlank));
  return &*entry;
}

Position RowLayout::EditedLineRows(LongLine* entry, const TextSource& text, Position line,
                                   Position oldRows, const WrapRuns::Edit& edit) {
  // Runs can be missing although there are blanks, as when the edit put the first blank into the
  // line; there is then nothing to re-wrap from.
  if (entry != nullptr && entry->blanks > 0 && !entry->runs.Empty())
    return entry->runs.Rewrap(LongContent(text, line), columns_, oldRows, edit);
  return FreshLineRows(entry, text, line);
}

// ---- An edit across lines ----

void RowLayout::ReplaceAcrossLines(const TextSource& text, Position firstLine, Position lastLine,
                                   Position position, std::string_view removed,
                                   Position insertedLength, Position newBreaks) {
  // Must run first, as the steps after it overwrite the starts and erase the entries it reads.
  LinesEdit edit = BeginLinesEdit(firstLine, lastLine, position, insertedLength, newBreaks);
  ReplaceLineStarts(text, edit, insertedLength - std::ssize(removed));
  const LongLines::iterator firstNew = ReplaceLongLines(text, edit);
  if (columns_ == 0) return;
  // WrapNewLines finishes before SpliceRows begins, so it can still read the old first line's rows
  // from rows_.
  SpliceRows(edit, WrapNewLines(text, edit, firstNew));
}

RowLayout::LinesEdit RowLayout::BeginLinesEdit(Position firstLine, Position lastLine,
                                               Position position, Position insertedLength,
                                               Position newBreaks) {
  LongLine* first = FindLongLine(firstLine);
  const LongLine* last = FindLongLine(lastLine);
  LinesEdit edit{.firstLine = firstLine,
                 .removedLines = lastLine - firstLine,
                 .newBreaks = newBreaks,
                 .position = position,
                 .insertedEnd = position + insertedLength,
                 .headLength = position - lines_.Start(firstLine),
                 .oldFirstLength = ContentLength(firstLine),
                 .headBlankFree = first != nullptr && first->blanks == 0,
                 .tailBlankFree = last != nullptr && last->blanks == 0,
                 .headRuns = {}};
  // Moved out because ReplaceLongLines erases the entry that owns them. Without built rows they
  // are of no use.
  if (columns_ != 0 && first != nullptr) edit.headRuns = std::move(first->runs);
  return edit;
}

void RowLayout::ReplaceLineStarts(const TextSource& text, const LinesEdit& edit,
                                  Position shift) {
  // The old breaks inside the removed bytes go, those of the inserted bytes come.
  std::vector<Position> starts;
  starts.reserve(static_cast<std::size_t>(edit.newBreaks));
  ForEachLineStart(text, edit.position, edit.insertedEnd,
                   [&](Position next) { starts.push_back(next); });
  lines_.Erase(edit.firstLine + 1, edit.removedLines);
  lines_.Insert(edit.firstLine + 1, starts);
  lines_.Shift(edit.firstLine + edit.newBreaks, shift);
}

RowLayout::LongLines::iterator RowLayout::ReplaceLongLines(const TextSource& text,
                                                           const LinesEdit& edit) {
  // The replaced lines' entries go, later ones are renumbered, the new lines' come.
  const auto replacedBegin = LongLineFrom(edit.firstLine);
  const auto replacedEnd = LongLineFrom(edit.firstLine + edit.removedLines + 1);
  // Renumbering happens before the erase, while `replacedEnd` is still valid.
  for (auto later = replacedEnd; later != longLines_.end(); ++later) {
    later->line += edit.newBreaks - edit.removedLines;
  }
  const auto at = longLines_.erase(replacedBegin, replacedEnd);
  LongLines fresh = NewLongLines(text, edit);
  return longLines_.insert(at, std::make_move_iterator(fresh.begin()),
                           std::make_move_iterator(fresh.end()));
}

RowLayout::LongLines RowLayout::NewLongLines(const TextSource& text,
                                             const LinesEdit& edit) const {
  LongLines entries;
  for (Position index = 0; index <= edit.newBreaks; ++index) {
    const Position line = edit.firstLine + index;
    const Position start = lines_.Start(line);
    const Position length = ContentLength(line);
    if (length <= kLongLine) continue;
    // Blanks are counted only where the bytes may hold some.
    Position countFrom = start;
    Position countTo = start + length;
    // When no break is inserted, this and the next test apply to the same line, and just the
    // inserted bytes are left to count. Joining two blank-free long lines by deleting their break
    // counts nothing.
    if (index == 0 && edit.headBlankFree) countFrom = std::max(countFrom, edit.position);
    if (index == edit.newBreaks && edit.tailBlankFree)
      countTo = std::min(countTo, edit.insertedEnd);
    const Position blanks = countTo > countFrom ? CountBlanks(text, countFrom, countTo) : 0;
    entries.push_back({line, blanks, {}});
  }
  return entries;
}

std::vector<Position> RowLayout::WrapNewLines(const TextSource& text, LinesEdit& edit,
                                              LongLines::iterator nextLong) {
  std::vector<Position> rowStarts;
  // One value for each of the newBreaks + 1 lines and one for the row after them.
  rowStarts.reserve(static_cast<std::size_t>(edit.newBreaks) + 2);
  // rows_ still holds the old lines' rows.
  rowStarts.push_back(rows_.Start(edit.firstLine));
  for (Position line = edit.firstLine; line <= edit.firstLine + edit.newBreaks; ++line) {
    LongLine* entry = nullptr;
    if (nextLong != longLines_.end() && nextLong->line == line) entry = &*nextLong++;
    Position rows;
    if (line == edit.firstLine && entry != nullptr) {
      // The first line keeps the old first line's rows before the edit; its rest is all new.
      entry->runs = std::move(edit.headRuns);
      // Everything from the edit to the old line's end counts as replaced by everything from there
      // to the new line's end. An old length of 20000, an edit at 15000 and a new length of 18000
      // give 5000 bytes out and 3000 in.
      const WrapRuns::Edit headEdit{edit.headLength, edit.oldFirstLength - edit.headLength,
                                    ContentLength(line) - edit.headLength, false};
      rows = EditedLineRows(entry, text, line, LineRows(edit.firstLine), headEdit);
    } else {
      rows = FreshLineRows(entry, text, line);
    }
    rowStarts.push_back(rowStarts.back() + rows);
  }
  return rowStarts;
}

void RowLayout::SpliceRows(const LinesEdit& edit, const std::vector<Position>& rowStarts) {
  // Read before the erase below, while the old line numbers still apply.
  const Position oldEnd = rows_.Start(edit.firstLine + edit.removedLines + 1);
  rows_.Erase(edit.firstLine + 1, edit.removedLines);
  // The first value is the unchanged start of firstLine and the last belongs to the line after the
  // new ones, so neither is inserted. From 4, 6, 9 just 6 goes in, and the following lines shift
  // by 9 minus the old end.
  rows_.Insert(edit.firstLine + 1, std::span(rowStarts).subspan(1, rowStarts.size() - 2));
  rows_.Shift(edit.firstLine + edit.newBreaks, rowStarts.back() - oldEnd);
}

}  // namespace mirelta
