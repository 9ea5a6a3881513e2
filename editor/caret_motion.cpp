/*
 * Computes caret targets by scanning bytes outward from a given offset, without changing the text.
 * Each motion reads through its own ByteCursor and keeps no state between calls. Offsets are
 * expected within 0 to the text's length, since the word scans don't clamp them.
 */
#include "editor/caret_motion.h"

#include <algorithm>

#include "editor/text_reader.h"

namespace mirelta {

namespace {

using Position = std::int64_t;

bool IsBlank(char byte) { return byte == ' '; }
bool IsLineBreak(char byte) { return byte == '\r' || byte == '\n'; }
// Tabs and punctuation count as word bytes too.
bool InWord(char byte) { return !IsBlank(byte) && !IsLineBreak(byte); }

Position End(const TextSource& text) { return text.Length(); }

}  // namespace

Position CharacterLeft(const TextSource& text, Position caret) {
  ByteCursor bytes(text);
  Position p = caret - 1;
  // In "a\r\nb", caret 3 gives p = 2, the LF, and steps on to 1; caret 0 gives -1, which the final
  // max lifts to 0.
  if (p > 0 && bytes.At(p) == '\n' && bytes.At(p - 1) == '\r') --p;
  return std::max<Position>(p, 0);
}

Position CharacterRight(const TextSource& text, Position caret) {
  ByteCursor bytes(text);
  Position p = caret + 1;
  if (p < End(text) && bytes.At(p) == '\n' && bytes.At(p - 1) == '\r') ++p;
  return std::min(p, End(text));
}

Position WordLeft(const TextSource& text, Position caret) {
  ByteCursor bytes(text);
  Position p = caret;
  while (p > 0 && !InWord(bytes.At(p - 1))) --p;
  while (p > 0 && InWord(bytes.At(p - 1))) --p;
  return p;
}

Position WordRight(const TextSource& text, Position caret) {
  ByteCursor bytes(text);
  const Position end = End(text);
  Position p = caret;
  // Breaks are a stop of their own, unlike in WordLeft: in "ab \r\ncd", 0 goes to 3, then 3 to 5.
  if (p < end && IsLineBreak(bytes.At(p))) {
    while (p < end && IsLineBreak(bytes.At(p))) ++p;
    return p;
  }
  while (p < end && InWord(bytes.At(p))) ++p;
  while (p < end && IsBlank(bytes.At(p))) ++p;
  return p;
}

WordSpan WordAround(const TextSource& text, Position position) {
  ByteCursor bytes(text);
  Position first = position;
  Position last = position;
  while (first > 0 && InWord(bytes.At(first - 1))) --first;
  while (last < End(text) && InWord(bytes.At(last))) ++last;
  return {first, last};
}

}  // namespace mirelta
