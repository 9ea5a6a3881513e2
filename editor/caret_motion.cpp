#include "editor/caret_motion.h"

#include <algorithm>

namespace mirelta {

namespace {

using Position = std::int64_t;

bool IsBlank(char byte) { return byte == ' '; }
bool IsLineBreak(char byte) { return byte == '\r' || byte == '\n'; }
bool InWord(char byte) { return !IsBlank(byte) && !IsLineBreak(byte); }

char At(std::string_view text, Position p) { return text[static_cast<std::size_t>(p)]; }
Position End(std::string_view text) { return static_cast<Position>(text.size()); }

}  // namespace

Position CharacterLeft(std::string_view text, Position caret) {
  Position p = caret - 1;
  if (p > 0 && At(text, p) == '\n' && At(text, p - 1) == '\r') --p;
  return std::max<Position>(p, 0);
}

Position CharacterRight(std::string_view text, Position caret) {
  Position p = caret + 1;
  if (p < End(text) && At(text, p) == '\n' && At(text, p - 1) == '\r') ++p;
  return std::min(p, End(text));
}

Position WordLeft(std::string_view text, Position caret) {
  Position p = caret;
  while (p > 0 && !InWord(At(text, p - 1))) --p;
  while (p > 0 && InWord(At(text, p - 1))) --p;
  return p;
}

Position WordRight(std::string_view text, Position caret) {
  const Position end = End(text);
  Position p = caret;
  if (p < end && IsLineBreak(At(text, p))) {
    while (p < end && IsLineBreak(At(text, p))) ++p;
    return p;
  }
  while (p < end && InWord(At(text, p))) ++p;
  while (p < end && IsBlank(At(text, p))) ++p;
  return p;
}

WordSpan WordAround(std::string_view text, Position position) {
  Position first = position;
  Position last = position;
  while (first > 0 && InWord(At(text, first - 1))) --first;
  while (last < End(text) && InWord(At(text, last))) ++last;
  return {first, last};
}

}  // namespace mirelta
