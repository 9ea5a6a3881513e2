// Find String and Find ORF on an editor's page: a page that is still the view it was made as
// is searched in what it is made of (result_views.h), any other text in its own spans
// (source_search.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "editor/editor_model.h"
#include "sequence/sequence.h"

namespace mirelta {

/// FindPattern over the text of `page`.
std::optional<std::size_t> FindPatternOnPage(const EditorModel& page, std::string_view pattern,
                                             std::size_t from);

/// FindOrf over the text of `page`.
OrfResult FindOrfOnPage(const EditorModel& page, std::size_t from);

}  // namespace mirelta
