// The Input's whole-text commands as writers of its new text: the conversions (To RNA, To DNA,
// To UpperCase, To LowerCase) and Format, which drops a header line, joins the lines and
// removes the blanks.
#pragma once

#include <optional>
#include <string>

#include "editor/editor_model.h"
#include "editor/piece_table.h"
#include "sequence/sequence.h"

namespace mirelta {

/// Writes the pieces of `map` of `text`, reading each piece where it lies (or a copy of it),
/// on any thread and in any order: `text` stays as it is until it is replaced. A byte map keeps
/// every CR LF pair, so its result is held as it is written.
EditorModel::PieceWriter MappedPieces(const PieceTable& text, ByteMap map);

/// Where a header line that a CR ends lies: the position of that CR, when the text starts with
/// ">" and holds a CR. The text from there on is the text without its header, whose first LF
/// stands alone once the CR before it is gone (and so is held as a line break).
std::optional<EditorModel::Position> HeaderEnd(const PieceTable& text);

/// FormatLines of `model`'s text over its displayed lines at `columns` cells a row, read a
/// window of whole lines at a time: each line is cleaned on its own, so the results of the
/// windows join into the whole one.
std::string FormatDisplayedLines(const EditorModel& model, int columns);

}  // namespace mirelta
