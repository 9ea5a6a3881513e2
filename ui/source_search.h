// The text search of the find commands over an editor's text read as spans, so that a text in
// many pieces, or one made on demand, is searched where it lies, a window at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "editor/text_source.h"

namespace mirelta {

/// FindPattern over `text`: the first 1-based position p >= from where `pattern` occurs,
/// ASCII letters compared ignoring case; an empty pattern occurs at from itself; none when
/// from is beyond the text.
std::optional<std::size_t> FindPatternIn(const TextSource& text, std::string_view pattern,
                                         std::size_t from);

}  // namespace mirelta
