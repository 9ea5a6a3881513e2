// Rows of random widths over the lines of a text, as a wrapping editor divides them, for the
// cleanup's suites.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "sequence/sequence.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta::test {

// Divides each line into displayed rows of random widths, as a wrapping editor would.
inline std::vector<LineSpan> WrappedRows(TextGenerator& generator, std::string_view text) {
  std::vector<LineSpan> rows;
  for (const LineSpan& line : reference::LinesAtBreaks(text)) {
    const std::size_t width = 1 + generator.Below(40);
    std::size_t offset = 0;
    do {
      const std::size_t rowLength = std::min(width, line.length - offset);
      rows.push_back({line.start + offset, rowLength});
      offset += rowLength;
    } while (offset < line.length);
  }
  return rows;
}

}  // namespace mirelta::test
