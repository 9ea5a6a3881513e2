/*
 * Routes pattern and ORF searches by page: one with a view is searched through the view's source
 * and function, another through its own text. The ORF walk runs the same scan as a single search,
 * but seeds it with stops kept from earlier calls and stores what it learns for the next. Those
 * stops hold for one text, so they are dropped before scanning when the page's pieces differ.
 */
#include "pages/page_search.h"

#include <algorithm>

#include "pages/result_views.h"
#include "pages/reversal_rows.h"
#include "sequence/orf_scan.h"
#include "pages/source_search.h"

namespace mirelta {

std::optional<std::size_t> FindPatternOnPage(const EditorModel& page, std::string_view pattern,
                                             std::size_t from) {
  if (const ViewOf* view = page.View()) {
    return FindPatternInResult(static_cast<ResultFunction>(view->function), view->source,
                               page.Source(), pattern, from, ReversedLinesOf(*view));
  }
  return FindPatternIn(page.Source(), pattern, from);
}

namespace {

/// The ORF scan of `page` from `from` into `scan`; whether it settled before the end.
bool ScanOrfOnPage(const EditorModel& page, std::size_t from, OrfScan& scan) {
  if (const ViewOf* view = page.View()) {
    return ScanOrfInResult(static_cast<ResultFunction>(view->function), view->source,
                           page.Source(), from, scan, ReversedLinesOf(*view));
  }
  return ScanOrfIn(page.Source(), from, scan);
}

}  // namespace

OrfResult FindOrfOnPage(const EditorModel& page, std::size_t from) {
  OrfScan scan;
  ScanOrfOnPage(page, from, scan);
  return scan.Result();
}

// Compares buffers by identity, not by letters: equal text in other buffers counts as changed and
// costs only a fresh scan.
bool OrfWalkOnPages::SameText(const PieceTable& text) const {
  const std::vector<PieceTable::Piece>& pieces = text.Pieces();
  // The sizes are compared first because std::equal reads as many held pieces as the page has.
  return pieces.size() == text_.size() &&
         std::equal(pieces.begin(), pieces.end(), text_.begin(),
                    [](const PieceTable::Piece& piece, const HeldPiece& held) {
                      return piece.buffer == held.buffer.lock() && piece.offset == held.offset &&
                             piece.length == held.length;
                    });
}

OrfResult OrfWalkOnPages::Find(const EditorModel& page, std::size_t from) {
  if (!SameText(page.Source())) {
    text_.clear();
    for (const PieceTable::Piece& piece : page.Source().Pieces()) {
      text_.push_back({piece.buffer, piece.offset, piece.length});
    }
    known_ = {};
  }
  OrfScan scan(known_);
  const bool settled = ScanOrfOnPage(page, from, scan);
  // What this scan found replaces what an earlier one knew of the same frame.
  const KnownStops learned = scan.Learned(!settled);
  for (std::size_t frame = 0; frame < known_.size(); ++frame) {
    // A frame this scan learned nothing about keeps its earlier entry.
    if (learned[frame]) known_[frame] = learned[frame];
  }
  return scan.Result();
}

}  // namespace mirelta
