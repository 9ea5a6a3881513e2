// Where the caret goes in a text by characters and words, as the editor's keys and mouse move
// it. A CR LF pair is one character; a word is a run of bytes without blanks and line breaks.
#pragma once

#include <cstdint>

#include "editor/text_source.h"

namespace mirelta {

/// One character left / right of `caret`.
std::int64_t CharacterLeft(const TextSource& text, std::int64_t caret);
std::int64_t CharacterRight(const TextSource& text, std::int64_t caret);
/// The start of the word at or before `caret`, past blanks and line breaks (Ctrl+Left).
std::int64_t WordLeft(const TextSource& text, std::int64_t caret);
/// The start of the next word (Ctrl+Right): past the word and the blanks after it, or past the
/// line breaks at `caret`.
std::int64_t WordRight(const TextSource& text, std::int64_t caret);

/// The word that holds `position` (or ends at it) as [start, end); empty at a blank.
struct WordSpan {
  std::int64_t start;
  std::int64_t end;
};
WordSpan WordAround(const TextSource& text, std::int64_t position);

}  // namespace mirelta
