#include "pages/reversed_lines.h"

#include <algorithm>
#include <cstring>

namespace mirelta {

ReversedLines::ReversedLines(Partitioning starts) : starts_(std::move(starts)) {
  // Lines 1 ... N - 2 that hold only their line break.
  const Position last = Count() - 1;
  starts_.ForEachLength([&](Position line, Position length) {
    if (length == 2 && line >= 1 && line < last) emptyLines_.push_back(line);
  });
  length_ = starts_.End() + 2 * Runs(0);
}

ReversedLines::Position ReversedLines::Runs(Position line) const {
  const auto empty = emptyLines_.end() - std::lower_bound(emptyLines_.begin(), emptyLines_.end(), line);
  return (Count() - 1 - line) - empty;
}

bool ReversedLines::EmptyLineAfter(Position line) const {
  // Line break line - 1 starts a run unless the line before it is empty (line 0 excepted).
  return line >= 1 && !std::binary_search(emptyLines_.begin(), emptyLines_.end(), line - 1);
}

ReversedLines::Line ReversedLines::LineOf(Position line) const {
  const Position end = ContentEnd(line);
  return {starts_.End() - end + 2 * Runs(line), ContentLength(line), line, false};
}

ReversedLines::Position ReversedLines::SourceLineAt(Position position) const {
  // The reversal's starts fall as the text's line grows: find the first line whose start is
  // at or before `position`.
  return FirstLineWhere([&](Position line) { return LineOf(line).start <= position; });
}

ReversedLines::Line ReversedLines::LineAt(Position position) const {
  const Line line = LineOf(SourceLineAt(position));
  const Position added = line.start + line.length + 2;
  if (EmptyLineAfter(line.source) && position >= added) return {added, 0, line.source, true};
  return line;
}

ReversedLines::Line ReversedLines::LineNumber(Position index) const {
  const Position source = FirstLineWhere([&](Position line) { return IndexOf(line) <= index; });
  const Line line = LineOf(source);
  if (IndexOf(source) == index) return line;
  return {line.start + line.length + 2, 0, source, true};
}

ReversedLines::Position ReversedLines::SourceEnd(Position position) const {
  const Position line = SourceLineAt(position);
  const Position offset = position - LineOf(line).start;
  if (offset <= ContentLength(line)) return ContentEnd(line) - offset;
  // Past the line's content: the lines before it in the text come next.
  return line > 0 ? ContentEnd(line - 1) : 0;
}

ReversedLines::Position ReversedLines::PositionOf(Position at, Position length) const {
  const Position line = starts_.Find(at);
  return LineOf(line).start + (ContentEnd(line) - (at + length));
}

void ReversedLines::Write(Position from, Position to, char* out, const TextPart& part) const {
  if (from >= to) return;
  Position line = SourceLineAt(from);
  Position start = LineOf(line).start;
  // The text's bytes from the start of the last line read to the end of the first, reversed:
  // the text's byte p is reversed[textEnd - 1 - p].
  const Position textEnd = ContentEnd(line);
  const std::string_view reversed = part(starts_.Start(SourceLineAt(to - 1)), textEnd);
  static constexpr char kBreaks[] = "\r\n\r\n";
  // The line's start and the next one's, walking down the lines.
  Position lineStart = starts_.Start(line);
  Position nextStart = starts_.Start(line + 1);
  for (Position at = from; at < to;) {
    const Position length = nextStart - lineStart - (line + 1 < Count() ? 2 : 0);
    const Position contentEnd = start + length;
    if (at < contentEnd) {
      // Byte at of the reversal is the text's byte before the line's end by at - start + 1.
      const Position end = std::min(to, contentEnd);
      const Position offset = textEnd - (lineStart + length) + (at - start);
      std::memcpy(out + (at - from), reversed.data() + offset, static_cast<std::size_t>(end - at));
      at = end;
    }
    if (line == 0) break;
    const Position breaksEnd = contentEnd + (EmptyLineAfter(line) ? 4 : 2);
    if (at < breaksEnd && at < to) {
      const Position end = std::min(to, breaksEnd);
      std::memcpy(out + (at - from), kBreaks + (at - contentEnd), static_cast<std::size_t>(end - at));
      at = end;
    }
    start = breaksEnd;
    --line;
    nextStart = lineStart;
    lineStart = starts_.Start(line);
  }
}

}  // namespace mirelta
