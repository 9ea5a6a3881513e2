// The wrap rule of RowLayout (see there) for one line at W columns, walked from a row start.
// Header-only: the row layout and the run list both call it once per row in their loops.
//
// The line is read through a Line: a ViewLine for a short line held in one view, a SourceLine
// for a long line of a text read locally through its spans.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "editor/byte_scan.h"
#include "editor/text_reader.h"
#include "editor/text_source.h"

namespace mirelta {

/// The byte rows break after.
inline constexpr char kWrapBlank = ' ';

/// A line held in one view.
class ViewLine {
 public:
  using Position = std::int64_t;

  explicit ViewLine(std::string_view line) : line_(line) {}

  Position Length() const { return std::ssize(line_); }
  char At(Position offset) const { return line_[static_cast<std::size_t>(offset)]; }
  /// The first `byte` at or after `from`, or Length().
  Position Find(char byte, Position from) const {
    const std::size_t found = scan::FindByte(line_, byte, static_cast<std::size_t>(from));
    return found == scan::kNotFound ? Length() : static_cast<Position>(found);
  }

 private:
  std::string_view line_;
};

/// The line [start, start + length) of a text, read a span at a time: a long line is never
/// taken as one view.
class SourceLine {
 public:
  using Position = std::int64_t;

  SourceLine(const TextSource& text, Position start, Position length)
      : cursor_(text), start_(start), length_(length) {}

  Position Length() const { return length_; }
  char At(Position offset) { return cursor_.At(start_ + offset); }
  /// The first `byte` at or after `from`, or Length().
  Position Find(char byte, Position from) {
    const Position found = cursor_.Find(byte, start_ + from, start_ + length_);
    return found < 0 ? length_ : found - start_;
  }

 private:
  ByteCursor cursor_;  // one cursor for At and Find: a span it holds stays valid between them
  Position start_;
  Position length_;
};

/// Walks the rows of one line from a row start, taking a word cut into several rows in one step.
template <class Line>
class LineWrapper {
 public:
  using Position = std::int64_t;

  LineWrapper(Line line, Position columns) : line_(std::move(line)), columns_(columns) {}

  struct Rows {
    Position count;  // rows from the given start; all but the last exactly `columns` long
    Position next;   // where the row after them starts (the line's length after its last row)
  };

  /// The rows from the row start `start` (< the line's length).
  Rows From(Position start) {
    const Position length = line_.Length();
    if (length - start <= columns_) return {1, length};
    const Position blank = NextBlank(start);
    if (blank - start > columns_) {
      // No blank up to and including the byte after the row: a word cut after W bytes, and so
      // the rows after it until the blank comes within reach.
      const Position count = (blank - start - 1) / columns_;
      return {count, start + count * columns_};
    }
    Position cut = start + columns_;
    if (line_.At(cut) == kWrapBlank) {
      while (cut < length && line_.At(cut) == kWrapBlank) ++cut;
      return {1, cut};
    }
    // A blank before `cut` exists: the first one at or after start lies before it.
    while (line_.At(cut - 1) != kWrapBlank) --cut;
    return {1, cut};
  }

 private:
  /// The first blank at or after `from` (the line's length if none), from one forward search.
  Position NextBlank(Position from) {
    if (from > nextBlank_ || from < searchedFrom_) {
      nextBlank_ = line_.Find(kWrapBlank, from);
      searchedFrom_ = from;
    }
    return nextBlank_;
  }

  Line line_;
  Position columns_;
  Position nextBlank_ = -1;  // -1: not searched yet
  Position searchedFrom_ = 0;
};

}  // namespace mirelta
