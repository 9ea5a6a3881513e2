#include "ui/source_search.h"

#include <algorithm>
#include <string>

#include "editor/text_reader.h"
#include "sequence/sequence.h"

namespace mirelta {

std::optional<std::size_t> FindPatternIn(const TextSource& text, std::string_view pattern,
                                         std::size_t from) {
  using Position = TextSource::Position;
  // Windows of this many starting places, each with the pattern's length less one byte more
  // so that a match across the end of one window is found in it.
  constexpr Position kStarts = Position{1} << 20;
  const Position length = text.Length();
  const auto first = static_cast<Position>(std::max<std::size_t>(from, 1) - 1);
  if (first >= length) return std::nullopt;
  if (pattern.empty()) return static_cast<std::size_t>(first + 1);
  const auto patternLength = static_cast<Position>(pattern.size());
  if (patternLength > length - first) return std::nullopt;
  const Position lastStart = length - patternLength;
  std::string scratch;
  for (Position start = first; start <= lastStart; start += kStarts) {
    const Position end = std::min(length, start + kStarts + patternLength - 1);
    const std::string_view window = Window(text, start, end, scratch);
    if (const auto match = FindPattern(window, pattern, 1)) {
      return static_cast<std::size_t>(start) + *match;
    }
  }
  return std::nullopt;
}

}  // namespace mirelta
