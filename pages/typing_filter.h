// DNA Typing: after a change of an editor's text, only A, C, G and T (either case) may stand
// before the caret.
#pragma once

#include "editor/piece_table.h"

namespace mirelta {

/// The letters that DNA Typing lets stand before the caret.
bool IsBaseLetter(char c);

/// What DNA Typing does with the character before the caret (at the start of the text, the
/// first one).
enum class TypingVerdict {
  kKeep,      // a base letter: nothing
  kStepBack,  // the caret steps back one place; the text would be written unchanged
  kRemove,    // the character goes, and the caret steps back one place
};

/// The verdict for a text with the caret (selection start) at `caret`. At the start nothing is
/// removed, and a CR or LF removed from its CR LF pair would come back when the text is
/// written: either way only the caret moves.
TypingVerdict FilterTyping(const PieceTable& text, PieceTable::Position caret);

}  // namespace mirelta
