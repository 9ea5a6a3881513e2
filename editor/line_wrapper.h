// The wrap rule of RowLayout (see there) for one line at W columns, walked from a row start.
// Header-only: the row layout and the run list both call it once per row in their loops.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/byte_scan.h"

namespace mirelta {

/// Walks the rows of one line from a row start, taking a word cut into several rows in one step.
class LineWrapper {
 public:
  using Position = std::int64_t;

  static constexpr char kBlank = ' ';

  LineWrapper(std::string_view line, Position columns) : line_(line), columns_(columns) {}

  struct Rows {
    Position count;  // rows from the given start; all but the last exactly `columns` long
    Position next;   // where the row after them starts (the line's length after its last row)
  };

  /// The rows from the row start `start` (< the line's length).
  Rows From(Position start) {
    const Position length = std::ssize(line_);
    if (length - start <= columns_) return {1, length};
    const Position blank = NextBlank(start);
    if (blank - start > columns_) {
      // No blank up to and including the byte after the row: a word cut after W bytes, and so
      // the rows after it until the blank comes within reach.
      const Position count = (blank - start - 1) / columns_;
      return {count, start + count * columns_};
    }
    Position cut = start + columns_;
    if (At(cut) == kBlank) {
      while (cut < length && At(cut) == kBlank) ++cut;
      return {1, cut};
    }
    // A blank before `cut` exists: the first one at or after start lies before it.
    while (At(cut - 1) != kBlank) --cut;
    return {1, cut};
  }

 private:
  char At(Position offset) const { return line_[static_cast<std::size_t>(offset)]; }

  /// The first blank at or after `from` (the line's length if none), from one forward search.
  Position NextBlank(Position from) {
    if (from > nextBlank_ || from < searchedFrom_) {
      const std::size_t found = scan::FindByte(line_, kBlank, static_cast<std::size_t>(from));
      nextBlank_ = found == scan::kNotFound ? std::ssize(line_) : static_cast<Position>(found);
      searchedFrom_ = from;
    }
    return nextBlank_;
  }

  std::string_view line_;
  Position columns_;
  Position nextBlank_ = -1;  // -1: not searched yet
  Position searchedFrom_ = 0;
};

}  // namespace mirelta
