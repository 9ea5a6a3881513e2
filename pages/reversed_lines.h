// The lines of the reversal of a text, as an editor holds that reversal, worked out from the
// lines of the text alone, without a look at its bytes.
//
// The text holds its line breaks as CR LF pairs. Reversed, a run of k pairs reads LF CR ... LF
// CR, which an editor holds as k + 1 pairs (the leading LF and the trailing CR each become a
// pair of their own). So the reversal holds the text's lines in reverse order, each reversed,
// and one empty line more after each run of line breaks: 2 bytes more per run. A run starts at
// every line break that follows a line with content, and at a line break at the very start.
//
// Text line j (content [s_j, e_j)) is the reversal's line (N - 1 - j) + X(j), starting at
// n - e_j + 2 X(j), where X(j) is the number of runs that start at line breaks j ... N - 2
// (N lines, n bytes). X follows from the number of empty lines, which are few in a sequence
// and kept in a list.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

#include "editor/partitioning.h"

namespace mirelta {

class ReversedLines {
 public:
  using Position = std::int64_t;

  /// `starts`: the starts of the text's lines and, last, its end. Reads every start once.
  explicit ReversedLines(Partitioning starts);

  /// Length of the reversal as held.
  Position Length() const { return length_; }
  /// Number of the reversal's lines.
  Position LineCount() const { return starts_.Count() + Runs(0); }

  /// A line of the reversal: where it starts, how many bytes it has before its line break,
  /// the text's line it reverses, and whether it is the empty line added after that one.
  struct Line {
    Position start;
    Position length;
    Position source;
    bool added;
  };
  /// The line of the reversal that holds `position` (0 <= position <= Length()): the last one
  /// that starts at or before it.
  Line LineAt(Position position) const;
  /// The reversal's line `index` (0 <= index < LineCount()).
  Line LineNumber(Position index) const;
  /// The reversal's line that text line `line` becomes.
  Line LineOf(Position line) const;
  /// The index of the reversal's line that text line `line` becomes; the added empty line, if
  /// any, follows it.
  Position IndexOf(Position line) const { return (Count() - 1 - line) + Runs(line); }
  /// The first text line for which `holds(line)` is true, where the lines it holds for follow
  /// those it does not (a start, index or row of the reversal at most some value: they fall as
  /// the text's line grows); the last line when it holds for none before.
  template <class Holds>
  Position FirstLineWhere(Holds holds) const {
    // A binary search over line numbers (the clang that builds the fuzzers cannot use
    // std::views::iota with this standard library).
    Position low = 0;
    Position high = Count() - 1;
    while (low < high) {
      const Position middle = low + (high - low) / 2;
      if (holds(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }
  /// Whether an empty line is added after the reversal's line of text line `line`.
  bool EmptyLineAfter(Position line) const;
  /// The text's line count.
  Position Count() const { return starts_.Count(); }
  /// Calls visit(start, length) for each line of the reversal, in order.
  template <class Visit>
  void ForEachLine(Visit&& visit) const {
    Position start = 0;
    auto empty = emptyLines_.end();  // the first empty line at or after line - 1 (walking down)
    for (Position line = Count() - 1; line >= 0; --line) {
      const Position length = ContentLength(line);
      visit(start, length);
      if (line == 0) break;
      start += length + 2;
      while (empty != emptyLines_.begin() && *std::prev(empty) >= line - 1) --empty;
      if (empty == emptyLines_.end() || *empty != line - 1) {
        visit(start, Position{0});  // the empty line added after a run
        start += 2;
      }
    }
  }

  /// Where in the text the matches of a pattern without line breaks end that start in the
  /// reversal at `position` or after: a match [t, t + m) of the reversed pattern in the text
  /// reads there if and only if t + m <= SourceEnd(position).
  Position SourceEnd(Position position) const;
  /// Where in the reversal the bytes [at, at + length) of one of the text's lines start.
  Position PositionOf(Position at, Position length) const;

  /// The text's bytes [from, to) reversed, for Write (which asks once per call).
  using TextPart = std::function<std::string_view(Position from, Position to)>;
  /// Writes bytes [from, to) of the reversal to `out`, reading the text through `part`: each
  /// line's bytes are a run of the reversed text's.
  void Write(Position from, Position to, char* out, const TextPart& part) const;

 private:
  /// Bytes of text line `line` before its line break.
  Position ContentLength(Position line) const {
    const Position next = starts_.Start(line + 1);
    return line + 1 < Count() ? next - starts_.Start(line) - 2 : next - starts_.Start(line);
  }
  /// Number of runs that start at line breaks line ... N - 2.
  Position Runs(Position line) const;
  /// The smallest text line whose reversal starts at or before `position`.
  Position SourceLineAt(Position position) const;
  /// Where text line `line` ends before its line break.
  Position ContentEnd(Position line) const { return starts_.Start(line) + ContentLength(line); }

  Partitioning starts_;
  std::vector<Position> emptyLines_;  // lines 1 ... N - 2 without content, ascending
  Position length_ = 0;
};

}  // namespace mirelta
