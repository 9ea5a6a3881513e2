/*
 * Judges the single character before the caret, or the first one when the caret is at 0, and
 * returns a verdict without changing the text.
 */
#include "pages/typing_filter.h"

#include "editor/text_reader.h"

namespace mirelta {

bool IsBaseLetter(char c) {
  switch (c) {
    case 'a': case 't': case 'g': case 'c': case 'A': case 'T': case 'G': case 'C':
      return true;
    default:
      return false;
  }
}

TypingVerdict FilterTyping(const PieceTable& text, PieceTable::Position caret) {
  const PieceTable::Position tested = caret < 1 ? 0 : caret - 1;
  // In an empty text the byte stays '\0'.
  const char byte = tested < text.Length() ? ByteAt(text, tested) : '\0';
  if (tested < text.Length() && IsBaseLetter(byte)) return TypingVerdict::kKeep;
  if (caret < 1 || byte == '\r' || byte == '\n') return TypingVerdict::kStepBack;
  return TypingVerdict::kRemove;
}

}  // namespace mirelta
