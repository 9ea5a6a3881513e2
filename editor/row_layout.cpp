#include "editor/row_layout.h"

#include <algorithm>

#include "editor/byte_scan.h"

namespace mirelta {

namespace {

using Position = RowLayout::Position;
using Run = RowLayout::Run;

constexpr char kBlank = ' ';

Position CountBlanks(std::string_view bytes) {
  return static_cast<Position>(scan::CountByte(bytes, kBlank));
}

Position ArithmeticRows(Position length, Position columns) {
  return length == 0 ? 1 : (length + columns - 1) / columns;
}

/// Walks the rows of one line from a row start, taking a word cut into several rows in one step.
class LineWrapper {
 public:
  LineWrapper(std::string_view line, Position columns) : line_(line), columns_(columns) {}

  struct Rows {
    Position count;  // rows from the given start; all but the last exactly `columns` long
    Position next;   // where the row after them starts (the line's length after its last row)
  };

  /// The rows from the row start `start` (< the line's length).
  Rows From(Position start) {
    const Position length = Length();
    if (length - start <= columns_) return {1, length};
    const Position blank = NextBlank(start);
    if (blank - start > columns_) {
      // No blank up to and including the byte after the row: a word cut after W bytes, and so
      // the rows after it until the blank comes within reach.
      const Position count = (blank - start - 1) / columns_;
      return {count, start + count * columns_};
    }
    Position cut = start + columns_;
    if (line_[static_cast<std::size_t>(cut)] == kBlank) {
      while (cut < length && line_[static_cast<std::size_t>(cut)] == kBlank) ++cut;
      return {1, cut};
    }
    // A blank before `cut` exists: the first one at or after start lies before it.
    while (line_[static_cast<std::size_t>(cut - 1)] != kBlank) --cut;
    return {1, cut};
  }

 private:
  Position Length() const { return static_cast<Position>(line_.size()); }

  /// The first blank at or after `from` (the line's length if none), from one forward search.
  Position NextBlank(Position from) {
    if (from > nextBlank_ || from < searchedFrom_) {
      std::size_t found = scan::FindByte(line_, kBlank, static_cast<std::size_t>(from));
      nextBlank_ = found == scan::kNotFound ? Length() : static_cast<Position>(found);
      searchedFrom_ = from;
    }
    return nextBlank_;
  }

  std::string_view line_;
  Position columns_;
  Position nextBlank_ = -1;  // -1: not searched yet
  Position searchedFrom_ = 0;
};

Position WrappedRows(std::string_view line, Position columns) {
  if (static_cast<Position>(line.size()) <= columns) return 1;
  LineWrapper wrapper(line, columns);
  Position rows = 0;
  for (Position start = 0; start < static_cast<Position>(line.size());) {
    LineWrapper::Rows step = wrapper.From(start);
    rows += step.count;
    start = step.next;
  }
  return rows;
}

/// Row `row` of a line wrapped from the row start `from` (a row start of that line, or 0).
RowLayout::Row WrappedRow(std::string_view line, Position columns, Position row,
                          RowLayout::RowStart from) {
  const Position length = static_cast<Position>(line.size());
  if (length <= columns) return {0, length};
  LineWrapper wrapper(line, columns);
  Position first = from.row;
  for (Position start = from.start; start < length;) {
    LineWrapper::Rows step = wrapper.From(start);
    if (row < first + step.count) {
      const Position index = row - first;
      const Position rowStart = start + index * columns;
      return {rowStart, index + 1 < step.count ? rowStart + columns : step.next};
    }
    first += step.count;
    start = step.next;
  }
  return {length, length};
}

/// The row of a line that shows `offset`, wrapping from the row start `from` (at or before
/// `offset`). Returns the row and its start.
RowLayout::RowStart WrappedRowOf(std::string_view line, Position columns, Position offset,
                                 RowLayout::RowStart from) {
  const Position length = static_cast<Position>(line.size());
  if (length <= columns) return {0, 0};
  LineWrapper wrapper(line, columns);
  Position first = from.row;
  for (Position start = from.start;;) {
    LineWrapper::Rows step = wrapper.From(start);
    if (offset < step.next || step.next >= length) {
      const Position index = std::min((offset - start) / columns, step.count - 1);
      return {first + index, start + index * columns};
    }
    first += step.count;
    start = step.next;
  }
}

// ---- Runs of a long line ----

std::size_t RunOfRow(const std::vector<Run>& runs, Position row) {
  auto after = std::upper_bound(runs.begin(), runs.end(), row, [](Position value, const Run& run) {
    return value < run.firstRow;
  });
  return static_cast<std::size_t>(after - runs.begin()) - 1;
}

std::size_t RunOfOffset(const std::vector<Run>& runs, Position offset) {
  auto after = std::upper_bound(runs.begin(), runs.end(), offset,
                                [](Position value, const Run& run) { return value < run.start; });
  return static_cast<std::size_t>(after - runs.begin()) - 1;
}

Position RunRows(const std::vector<Run>& runs, std::size_t index, Position lineRows) {
  const Position end = index + 1 < runs.size() ? runs[index + 1].firstRow : lineRows;
  return end - runs[index].firstRow;
}

RowLayout::Row RunRow(const std::vector<Run>& runs, Position lineRows, Position length,
                      Position columns, Position row) {
  const std::size_t index = RunOfRow(runs, row);
  const Run& run = runs[index];
  const Position rowStart = run.start + (row - run.firstRow) * columns;
  if (row + 1 < run.firstRow + RunRows(runs, index, lineRows))
    return {rowStart, rowStart + columns};
  return {rowStart, index + 1 < runs.size() ? runs[index + 1].start : length};
}

Position RunRowOf(const std::vector<Run>& runs, Position lineRows, Position columns,
                  Position offset) {
  const std::size_t index = RunOfOffset(runs, offset);
  const Run& run = runs[index];
  return run.firstRow +
         std::min((offset - run.start) / columns, RunRows(runs, index, lineRows) - 1);
}

/// An edit inside a line whose runs are being brought up to date.
struct LineEdit {
  Position offset;    // where old and new line first differ
  Position removed;   // bytes of the old line replaced there
  Position inserted;  // bytes of the new line put in their place
  bool tailKept;      // the rest of the line is the old line's rest (else nothing is known)
};

/// Makes room for `count` more runs, growing by an eighth rather than doubling: the runs of a
/// long line of words can take tens of megabytes.
void ReserveRuns(std::vector<Run>& runs, std::size_t count) {
  if (runs.size() + count > runs.capacity())
    runs.reserve(runs.size() + count + runs.size() / 8 + 64);
}

/// Brings `runs` (the wrap of the old line, `oldRows` rows) up to date with `line`, re-wrapping
/// from the row before the edit until a row start falls back into step with an old one; with
/// no edit, wraps the whole line. Returns the line's number of rows.
Position Rewrap(std::string_view line, Position columns, std::vector<Run>& runs, Position oldRows,
                const LineEdit* edit) {
  const Position length = static_cast<Position>(line.size());
  const bool incremental = edit != nullptr && !runs.empty();
  Position row = 0;
  Position start = 0;
  std::size_t kept = 0;  // runs before this index keep their rows before `row`
  if (incremental) {
    // A row's wrap reads at most up to W bytes past its start or to the end of its hanging
    // blanks; neither reaches past the row after it, so only the row before the edit's row
    // and those after it can change.
    row = std::max<Position>(0, RunRowOf(runs, oldRows, columns, edit->offset) - 1);
    start = RunRow(runs, oldRows, length, columns, row).start;
    kept = static_cast<std::size_t>(
        std::lower_bound(runs.begin(), runs.end(), row,
                         [](const Run& run, Position value) { return run.firstRow < value; }) -
        runs.begin());
  } else {
    runs.clear();
    // Rows are seldom much shorter than W; pages reserved and not written cost nothing.
    runs.reserve(static_cast<std::size_t>(length / columns + length / (4 * columns) + 16));
  }

  // A whole wrap writes the runs directly; an edit's new runs are gathered first.
  std::vector<Run> gathered;
  std::vector<Run>& fresh = incremental ? gathered : runs;
  const Run* previous = incremental && kept > 0 ? &runs[kept - 1] : nullptr;
  auto append = [&](Position rowStart, Position rowIndex) {
    const Run* last = fresh.empty() ? previous : &fresh.back();
    if (last != nullptr && last->start + (rowIndex - last->firstRow) * columns == rowStart) return;
    if (fresh.size() == fresh.capacity() && fresh.size() >= 1024) {
      // An edit that never falls back into step (a line of equal words, shifted by a word)
      // re-wraps the rest of the line: room for all of it at once, not doubling copies.
      fresh.reserve(fresh.size() + static_cast<std::size_t>((length - rowStart) / columns * 5 / 4) +
                    1024);
    }
    fresh.push_back({rowStart, rowIndex});
  };

  const Position shift = incremental ? edit->inserted - edit->removed : 0;
  const Position tailFrom = incremental ? edit->offset + edit->inserted : 0;
  const bool mayResync = incremental && edit->tailKept;
  std::size_t tailRun = 0;
  Position tailRow = -1;   // the old row that the new row `row` at `start` matches
  std::size_t oldRun = 0;  // the old run holding start - shift; only moves forward
  bool oldRunFound = false;
  LineWrapper wrapper(line, columns);
  while (true) {
    if (mayResync && start >= tailFrom) {
      const Position old = start - shift;
      if (!oldRunFound) {
        oldRun = RunOfOffset(runs, old);
        oldRunFound = true;
      }
      while (oldRun + 1 < runs.size() && runs[oldRun + 1].start <= old) ++oldRun;
      const std::size_t index = oldRun;
      const Position distance = old - runs[index].start;
      if (distance % columns == 0 && distance / columns < RunRows(runs, index, oldRows)) {
        tailRun = index;
        tailRow = runs[index].firstRow + distance / columns;
        break;
      }
    }
    LineWrapper::Rows step = wrapper.From(start);
    append(start, row);
    row += step.count;
    start = step.next;
    if (start >= length) break;
  }
  if (!incremental) return row;

  if (tailRow < 0) {
    runs.resize(kept);
    ReserveRuns(runs, gathered.size());
    runs.insert(runs.end(), gathered.begin(), gathered.end());
    return row;
  }
  // From the matching row on, the old rows stay, moved by the edit. The runs between are
  // replaced in place, so the tail moves at most once.
  const Position rowShift = row - tailRow;
  std::size_t tailBegin = tailRun;
  if (runs[tailRun].firstRow < tailRow) {
    gathered.push_back({start, row});
    ++tailBegin;
  }
  const std::size_t replaced = tailBegin - kept;
  if (gathered.size() > replaced) {
    ReserveRuns(runs, gathered.size() - replaced);
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(tailBegin), gathered.size() - replaced,
                Run{});
  } else {
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(kept + gathered.size()),
               runs.begin() + static_cast<std::ptrdiff_t>(tailBegin));
  }
  std::copy(gathered.begin(), gathered.end(), runs.begin() + static_cast<std::ptrdiff_t>(kept));
  for (std::size_t i = kept + gathered.size(); i < runs.size(); ++i) {
    runs[i].start += shift;
    runs[i].firstRow += rowShift;
  }
  return oldRows + rowShift;
}

}  // namespace

// ---- RowLayout ----

void RowLayout::Invalidate() {
  cursor_ = {};
  linesValid_ = false;
  columns_ = 0;
  longLines_.clear();
}

void RowLayout::Release() {
  Invalidate();
  lines_ = Partitioning();
  rows_ = Partitioning();
  std::vector<LongLine>().swap(longLines_);
}

Position RowLayout::ContentLength(Position line) const {
  const Position next = lines_.Start(line + 1);
  const Position start = lines_.Start(line);
  return line + 1 < lines_.Count() ? next - start - 2 : next - start;
}

std::string_view RowLayout::Content(std::string_view text, Position line) const {
  return text.substr(static_cast<std::size_t>(lines_.Start(line)),
                     static_cast<std::size_t>(ContentLength(line)));
}

Position RowLayout::FindLongLine(Position line) const {
  auto found =
      std::lower_bound(longLines_.begin(), longLines_.end(), line,
                       [](const LongLine& entry, Position value) { return entry.line < value; });
  return found != longLines_.end() && found->line == line ? found - longLines_.begin() : -1;
}

Position RowLayout::ShortLineRows(std::string_view content) const {
  return WrappedRows(content, columns_);
}

Position RowLayout::WrapLongLine(LongLine& entry, std::string_view content) const {
  if (entry.blanks == 0) {
    std::vector<Run>().swap(entry.runs);
    return ArithmeticRows(static_cast<Position>(content.size()), columns_);
  }
  return Rewrap(content, columns_, entry.runs, 0, nullptr);
}

void RowLayout::EnsureLines(std::string_view text) {
  if (linesValid_) return;
  columns_ = 0;
  longLines_.clear();
  lines_.Restart(static_cast<Position>(scan::CountByte(text, '\n')) + 1);
  lines_.Append(0);
  Position line = 0;
  Position lineStart = 0;
  std::vector<Position> longLines;
  auto addLine = [&](Position next, Position contentEnd) {
    if (contentEnd - lineStart > kLongLine) longLines.push_back(line);
    ++line;
    lineStart = next;
  };
  scan::ForEachByte(text, '\n', [&](std::size_t lineFeed) {
    const Position next = static_cast<Position>(lineFeed) + 1;
    addLine(next, next - 2);
    lines_.Append(next);
  });
  addLine(static_cast<Position>(text.size()), static_cast<Position>(text.size()));
  lines_.Append(static_cast<Position>(text.size()));
  longLines_.reserve(longLines.size());
  for (Position longLine : longLines) {
    longLines_.push_back({longLine, CountBlanks(Content(text, longLine)), {}});
  }
  linesValid_ = true;
}

void RowLayout::EnsureRows(std::string_view text, Position columns) {
  EnsureLines(text);
  if (columns_ == columns) return;
  columns_ = columns;
  cursor_ = {};
  rows_.Restart(lines_.Count());
  Position row = 0;
  std::size_t nextLong = 0;
  const Position lines = lines_.Count();
  for (Position line = 0; line < lines; ++line) {
    rows_.Append(row);
    const Position length = ContentLength(line);
    if (nextLong < longLines_.size() && longLines_[nextLong].line == line) {
      row += WrapLongLine(longLines_[nextLong++], Content(text, line));
    } else if (length <= columns) {
      row += 1;
    } else {
      row += ShortLineRows(Content(text, line));
    }
  }
  rows_.Append(row);
}

Position RowLayout::RowCount(std::string_view text, Position columns) {
  EnsureRows(text, columns);
  return rows_.End();
}

RowLayout::Row RowLayout::RowAt(std::string_view text, Position row, Position columns) {
  EnsureRows(text, columns);
  row = std::clamp<Position>(row, 0, rows_.End() - 1);
  const Position line = rows_.Find(row);
  const Position index = row - rows_.Start(line);
  const Position lineStart = lines_.Start(line);
  const std::string_view content = Content(text, line);
  const Position length = static_cast<Position>(content.size());
  Row local{0, length};
  if (const Position entry = FindLongLine(line); entry >= 0) {
    const LongLine& longLine = longLines_[static_cast<std::size_t>(entry)];
    if (longLine.blanks == 0) {
      local = {index * columns, std::min(length, (index + 1) * columns)};
    } else {
      const Position lineRows = rows_.Start(line + 1) - rows_.Start(line);
      local = RunRow(longLine.runs, lineRows, length, columns, index);
    }
  } else if (length > columns) {
    // Rows asked one after another (painting, reading every line) go on from the last one.
    const bool goOn = cursor_.line == line && cursor_.start.row <= index;
    local = WrappedRow(content, columns, index, goOn ? cursor_.start : RowStart{});
    cursor_ = {line, {index, local.start}};
  }
  return {lineStart + local.start, lineStart + local.end};
}

Position RowLayout::RowOf(std::string_view text, Position position, Position columns) {
  EnsureRows(text, columns);
  position = std::clamp<Position>(position, 0, static_cast<Position>(text.size()));
  const Position line = lines_.Find(position);
  const std::string_view content = Content(text, line);
  const Position length = static_cast<Position>(content.size());
  const Position offset = std::min(position - lines_.Start(line), length);
  Position index = 0;
  if (const Position entry = FindLongLine(line); entry >= 0) {
    const LongLine& longLine = longLines_[static_cast<std::size_t>(entry)];
    const Position lineRows = rows_.Start(line + 1) - rows_.Start(line);
    index = longLine.blanks == 0 ? std::min(offset / columns, lineRows - 1)
                                 : RunRowOf(longLine.runs, lineRows, columns, offset);
  } else if (length > columns) {
    const bool goOn = cursor_.line == line && cursor_.start.start <= offset;
    const RowStart found =
        WrappedRowOf(content, columns, offset, goOn ? cursor_.start : RowStart{});
    cursor_ = {line, found};
    index = found.row;
  }
  return rows_.Start(line) + index;
}

void RowLayout::Replace(std::string_view text, Position position, std::string_view removed,
                        Position insertedLength) {
  if (!linesValid_) return;
  cursor_ = {};
  try {
    const Position firstLine = lines_.Find(position);
    const Position lastLine = lines_.Find(position + static_cast<Position>(removed.size()));
    const std::string_view inserted =
        text.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(insertedLength));
    const Position newBreaks = static_cast<Position>(scan::CountByte(inserted, '\n'));
    if (firstLine == lastLine && newBreaks == 0) {
      ReplaceWithinLine(text, firstLine, position, removed, inserted);
    } else {
      ReplaceAcrossLines(text, firstLine, lastLine, position, removed, inserted, newBreaks);
    }
  } catch (...) {
    // Out of memory half-way: rebuild from the text when next asked.
    Invalidate();
  }
}

void RowLayout::ReplaceWithinLine(std::string_view text, Position line, Position position,
                                  std::string_view removed, std::string_view inserted) {
  const Position lineStart = lines_.Start(line);
  const Position shift =
      static_cast<Position>(inserted.size()) - static_cast<Position>(removed.size());
  const Position newLength = ContentLength(line) + shift;
  lines_.Shift(line, shift);
  const std::string_view content =
      text.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(newLength));

  Position entry = FindLongLine(line);
  const bool hadRuns =
      entry >= 0 && columns_ != 0 && !longLines_[static_cast<std::size_t>(entry)].runs.empty();
  if (newLength > kLongLine) {
    if (entry >= 0) {
      longLines_[static_cast<std::size_t>(entry)].blanks +=
          CountBlanks(inserted) - CountBlanks(removed);
    } else {
      auto at = std::lower_bound(longLines_.begin(), longLines_.end(), line,
                                 [](const LongLine& e, Position value) { return e.line < value; });
      entry = at - longLines_.begin();
      longLines_.insert(at, LongLine{line, CountBlanks(content), {}});
    }
  } else if (entry >= 0) {
    longLines_.erase(longLines_.begin() + entry);
    entry = -1;
  }
  if (columns_ == 0) return;

  const Position oldRows = rows_.Start(line + 1) - rows_.Start(line);
  Position newRows;
  if (entry < 0) {
    newRows = ShortLineRows(content);
  } else {
    LongLine& longLine = longLines_[static_cast<std::size_t>(entry)];
    if (longLine.blanks > 0 && hadRuns) {
      const LineEdit edit{position - lineStart, static_cast<Position>(removed.size()),
                          static_cast<Position>(inserted.size()), true};
      newRows = Rewrap(content, columns_, longLine.runs, oldRows, &edit);
    } else {
      newRows = WrapLongLine(longLine, content);
    }
  }
  rows_.Shift(line, newRows - oldRows);
}

void RowLayout::ReplaceAcrossLines(std::string_view text, Position firstLine, Position lastLine,
                                   Position position, std::string_view removed,
                                   std::string_view inserted, Position newBreaks) {
  const Position insertedLength = static_cast<Position>(inserted.size());
  const Position shift = insertedLength - static_cast<Position>(removed.size());
  const Position headStart = lines_.Start(firstLine);
  const Position headLength = position - headStart;
  const Position oldFirstLength = ContentLength(firstLine);

  // What the old first and last lines tell about the head and tail that stay.
  const Position firstEntry = FindLongLine(firstLine);
  const Position lastEntry = FindLongLine(lastLine);
  const bool headBlankFree =
      firstEntry >= 0 && longLines_[static_cast<std::size_t>(firstEntry)].blanks == 0;
  const bool tailBlankFree =
      lastEntry >= 0 && longLines_[static_cast<std::size_t>(lastEntry)].blanks == 0;
  std::vector<Run> headRuns;
  Position headOldRows = 0;
  if (columns_ != 0 && firstEntry >= 0) {
    headRuns = std::move(longLines_[static_cast<std::size_t>(firstEntry)].runs);
    headOldRows = rows_.Start(firstLine + 1) - rows_.Start(firstLine);
  }
  const Position oldRows = columns_ != 0 ? rows_.Start(lastLine + 1) - rows_.Start(firstLine) : 0;
  const Position firstRow = columns_ != 0 ? rows_.Start(firstLine) : 0;

  // Line starts: the old breaks inside the removed bytes go, those of the inserted bytes come.
  std::vector<Position> newStarts;
  newStarts.reserve(static_cast<std::size_t>(newBreaks));
  scan::ForEachByte(inserted, '\n', [&](std::size_t lineFeed) {
    newStarts.push_back(position + static_cast<Position>(lineFeed) + 1);
  });
  const Position removedLines = lastLine - firstLine;
  lines_.Erase(firstLine + 1, removedLines);
  lines_.Insert(firstLine + 1, newStarts);
  lines_.Shift(firstLine + newBreaks, shift);

  // Long lines: the replaced lines' entries go, later ones are renumbered, new ones come.
  auto replacedBegin =
      std::lower_bound(longLines_.begin(), longLines_.end(), firstLine,
                       [](const LongLine& e, Position value) { return e.line < value; });
  auto replacedEnd =
      std::upper_bound(replacedBegin, longLines_.end(), lastLine,
                       [](Position value, const LongLine& e) { return value < e.line; });
  for (auto later = replacedEnd; later != longLines_.end(); ++later) {
    later->line += newBreaks - removedLines;
  }
  auto insertAt = longLines_.erase(replacedBegin, replacedEnd);
  std::vector<LongLine> newLong;
  for (Position index = 0; index <= newBreaks; ++index) {
    const Position line = firstLine + index;
    const Position start = lines_.Start(line);
    const Position length = ContentLength(line);
    if (length <= kLongLine) continue;
    Position countFrom = start;
    Position countTo = start + length;
    if (index == 0 && headBlankFree) countFrom = std::max(countFrom, position);
    if (index == newBreaks && tailBlankFree) countTo = std::min(countTo, position + insertedLength);
    const Position blanks =
        countTo > countFrom
            ? CountBlanks(text.substr(static_cast<std::size_t>(countFrom),
                                      static_cast<std::size_t>(countTo - countFrom)))
            : 0;
    newLong.push_back({line, blanks, {}});
  }
  const std::ptrdiff_t firstNew = insertAt - longLines_.begin();
  longLines_.insert(insertAt, std::make_move_iterator(newLong.begin()),
                    std::make_move_iterator(newLong.end()));
  if (columns_ == 0) return;

  // Rows of the new lines; the first one keeps the old first line's rows before the edit.
  std::vector<Position> rowStarts;
  rowStarts.reserve(static_cast<std::size_t>(newBreaks));
  Position row = firstRow;
  std::size_t nextLong = static_cast<std::size_t>(firstNew);
  for (Position index = 0; index <= newBreaks; ++index) {
    const Position line = firstLine + index;
    const std::string_view content = Content(text, line);
    Position rows;
    if (nextLong < longLines_.size() && longLines_[nextLong].line == line) {
      LongLine& entry = longLines_[nextLong++];
      if (index == 0 && entry.blanks > 0 && !headRuns.empty()) {
        entry.runs = std::move(headRuns);
        const LineEdit edit{headLength, oldFirstLength - headLength,
                            static_cast<Position>(content.size()) - headLength, false};
        rows = Rewrap(content, columns_, entry.runs, headOldRows, &edit);
      } else {
        rows = WrapLongLine(entry, content);
      }
    } else {
      rows = ShortLineRows(content);
    }
    row += rows;
    if (index < newBreaks) rowStarts.push_back(row);
  }
  rows_.Erase(firstLine + 1, removedLines);
  rows_.Insert(firstLine + 1, rowStarts);
  rows_.Shift(firstLine + newBreaks, (row - firstRow) - oldRows);
}

}  // namespace mirelta
