// A result page as its editor shows it: a function of a snapshot of the Input editor's text,
// with what is known of its bytes so that laying it out reads none of them.
#pragma once

#include <memory>
#include <string>

#include "editor/editor_model.h"
#include "editor/piece_table.h"
#include "editor/view_of.h"
#include "pages/reversal_rows.h"
#include "pages/result_views.h"

namespace mirelta {

struct ResultPage {
  ViewOf view;
  EditorModel::Position length;
  MadeBuffer::Maker make;
  ViewFacts facts;
};

/// `function` of the text of `input`, to be shown as a view (EditorModel::SetView). A reversal
/// of a text with line breaks needs the rows of the reversal, `reversal` (ReversalRowsOf
/// `input`), and is laid out from them. `shown` is
/// the view the page shows now, if any: where it is the same function of a snapshot of the
/// input that an edit has changed since, what the edit left the same is known without reading
/// it, so that showing the page costs what the edit changed, not the size of the text.
ResultPage PageOf(ResultFunction function, const EditorModel& input,
                  std::shared_ptr<const ReversalRows> reversal = nullptr,
                  const ViewOf* shown = nullptr);

/// The reversal of `text` as a text of its own, for a text with line breaks whose reversal an
/// editor holds otherwise than it reads (a reversed CR LF is LF CR, two line breaks).
std::string ReversedText(const PieceTable& text);

}  // namespace mirelta
