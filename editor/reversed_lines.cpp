#include "editor/reversed_lines.h"

#include <algorithm>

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
  Position low = 0;
  Position high = Count() - 1;
  while (low < high) {
    const Position middle = low + (high - low) / 2;
    if (LineOf(middle).start <= position) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

ReversedLines::Line ReversedLines::LineAt(Position position) const {
  const Line line = LineOf(SourceLineAt(position));
  const Position added = line.start + line.length + 2;
  if (EmptyLineAfter(line.source) && position >= added) return {added, 0, line.source, true};
  return line;
}

ReversedLines::Line ReversedLines::LineNumber(Position index) const {
  Position low = 0;
  Position high = Count() - 1;
  while (low < high) {
    const Position middle = low + (high - low) / 2;
    if (IndexOf(middle) <= index) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const Line line = LineOf(low);
  if (IndexOf(low) == index) return line;
  return {line.start + line.length + 2, 0, low, true};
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
  // The text's bytes from the start of the last line read to the end of the first, at once.
  const Position textFrom = starts_.Start(SourceLineAt(to - 1));
  const std::string_view text = part(textFrom, ContentEnd(line));
  for (Position at = from; at < to;) {
    const Position length = ContentLength(line);
    const Position contentEnd = start + length;
    if (at < contentEnd) {
      // Bytes [at, end) of the reversal are the text's bytes before its line's end, reversed.
      const Position end = std::min(to, contentEnd);
      const Position textEnd = ContentEnd(line) - textFrom;
      const auto first = text.begin() + (textEnd - (end - start));
      std::reverse_copy(first, first + (end - at), out + (at - from));
      at = end;
    }
    if (line == 0) break;
    const Position breaks = EmptyLineAfter(line) ? 4 : 2;
    for (; at < to && at < contentEnd + breaks; ++at) {
      out[at - from] = (at - contentEnd) % 2 == 0 ? '\r' : '\n';
    }
    start = contentEnd + breaks;
    --line;
  }
}

}  // namespace mirelta
