#include "pages/source_search.h"

#include <algorithm>
#include <string>

#include "editor/text_reader.h"
#include "editor/window_reader.h"
#include "sequence/orf_scan.h"

namespace mirelta {

using Position = TextSource::Position;

std::optional<std::size_t> FindPatternIn(const TextSource& text, std::string_view pattern,
                                         std::size_t from, Position window) {
  const Position length = text.Length();
  const auto first = static_cast<Position>(std::max<std::size_t>(from, 1) - 1);
  if (first >= length) return std::nullopt;
  if (pattern.empty()) return static_cast<std::size_t>(first + 1);
  const auto patternLength = static_cast<Position>(pattern.size());
  if (patternLength > length - first) return std::nullopt;
  // Each window starts with the pattern's length less one byte of the window before, so that a
  // match across their join is found in the second; every starting place is tried once.
  WindowReader reader(text, first, length, window, patternLength - 1);
  for (std::string_view bytes; !(bytes = reader.Next()).empty();) {
    if (const auto match = FindPattern(bytes, pattern, 1)) {
      return static_cast<std::size_t>(reader.WindowStart()) + *match;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> FindLastPatternIn(const TextSource& text, std::string_view pattern,
                                             Position end, Position window) {
  const auto patternLength = static_cast<Position>(pattern.size());
  if (patternLength > end) return std::nullopt;
  if (pattern.empty()) return static_cast<std::size_t>(end + 1);
  // Each window ends with the pattern's length less one byte of the window above it, so that
  // a match across their join is found in the lower one; every starting place is tried once.
  const Position size = std::max(window, 2 * patternLength);
  std::string room;
  for (Position high = end;;) {
    const Position low = std::max<Position>(0, high - size);
    if (const auto match = FindLastPattern(DirectOrCopied(text, low, high, room), pattern)) {
      return static_cast<std::size_t>(low) + *match;
    }
    if (low == 0) return std::nullopt;
    high = low + patternLength - 1;
  }
}

OrfResult FindOrfIn(const TextSource& text, std::size_t from, Position window) {
  OrfScan scan;
  ScanOrfIn(text, from, scan, window);
  return scan.Result();
}

bool ScanOrfIn(const TextSource& text, std::size_t from, OrfScan& scan, Position window) {
  const Position length = text.Length();
  const auto first = static_cast<Position>(std::max<std::size_t>(from, 1) - 1);
  if (first >= length) return false;
  // A codon that starts in the last 2 bytes of a window is read from the next one, which
  // starts with those 2 bytes; at the end of the text it is cut short and counts for none.
  WindowReader reader(text, first, length, window, 2);
  Position scanned = first;  // codons from here on are still to take
  for (std::string_view bytes; !(bytes = reader.Next()).empty();) {
    const Position start = reader.WindowStart();
    const Position end = start + static_cast<Position>(bytes.size());
    const Position codonsEnd = end == length ? length : end - 2;
    if (codonsEnd <= scanned) continue;
    if (ScanOrfWindow(bytes, static_cast<std::size_t>(start), static_cast<std::size_t>(scanned),
                      static_cast<std::size_t>(codonsEnd), scan)) {
      return true;
    }
    scanned = codonsEnd;
  }
  return false;
}

}  // namespace mirelta
