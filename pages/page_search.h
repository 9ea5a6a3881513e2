// Find String and Find ORF on an editor's page: a page that is still the view it was made as
// is searched in what it is made of (result_views.h), any other text in its own spans
// (source_search.h).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>
#include <optional>
#include <string_view>

#include "editor/editor_model.h"
#include "editor/piece_table.h"
#include "sequence/orf_scan.h"
#include "sequence/sequence.h"

namespace mirelta {

/// FindPattern over the text of `page`.
std::optional<std::size_t> FindPatternOnPage(const EditorModel& page, std::string_view pattern,
                                             std::size_t from);

/// FindOrf over the text of `page`.
OrfResult FindOrfOnPage(const EditorModel& page, std::size_t from);

/// Find ORF and Next ORF over pages, remembering what each scan found of the frames' stop
/// codons while the page's text stays the same: a start codon far from its stop, and each one
/// after it in its frame, takes that stop without a second look, so that a walk over a whole
/// text reads each stretch of a frame about once.
class OrfWalkOnPages {
 public:
  /// FindOrfOnPage(page, from).
  OrfResult Find(const EditorModel& page, std::size_t from);

 private:
  /// A piece of the text the stops are known in, held weakly: the memory of a text that is
  /// gone is not kept, and a buffer that is gone matches none.
  struct HeldPiece {
    std::weak_ptr<const TextBuffer> buffer;
    PieceTable::Position offset;
    PieceTable::Position length;
  };
  bool SameText(const PieceTable& text) const;

  std::vector<HeldPiece> text_;
  KnownStops known_;
};

}  // namespace mirelta
