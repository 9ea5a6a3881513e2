// A text made on demand (EditorModel::SetView): what it is made of, and what its maker knows
// of its bytes, so that laying it out reads none of them.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/borrowed_rows.h"
#include "editor/piece_table.h"

namespace mirelta {

class EditorModel;

/// What a text made on demand is made of: a function, named by the caller, of a snapshot.
struct ViewOf {
  int function = 0;
  PieceTable source;
  /// Rows the text is laid out with until it is edited, when its maker has them (a reversal
  /// of a text with line breaks laid out from that text's rows).
  std::shared_ptr<const BorrowedRows> rows = nullptr;
};

/// What the maker of a view knows of its bytes.
struct ViewFacts {
  bool holdsLineBreak = true;
  bool holdsBlank = true;
  /// A model whose text is as long as the view and holds its line breaks and blanks where the
  /// view holds them (the view maps bytes one to one and keeps both): the view takes its lines
  /// and rows as they are, without a look at its own bytes.
  const EditorModel* linesLike = nullptr;
  /// How many bytes from the start the view holds as the text held now does, known without
  /// reading them (the same function of a snapshot that an edit left the same there): only
  /// the bytes after them are compared.
  std::int64_t knownSame = 0;
};

}  // namespace mirelta
