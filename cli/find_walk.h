// One strand's walk of find along a record, from match to match: what it looks for, prepared
// once for every record of the run, and where its next search starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "sequence/degenerate_pattern.h"
#include "sequence/pattern_matcher.h"

namespace mirelta::cli {

struct FindWalk {
  FindWalk(std::string_view pattern, bool degenerate, char strand);
  /// FindPattern, or FindDegeneratePattern, of what the walk looks for.
  std::optional<std::size_t> Search(std::string_view text, std::size_t from) const;

  // What is looked for along the record (for '-' the reverse complement).
  std::variant<PatternMatcher, DegeneratePattern> searched;
  char strand;
  std::size_t from = 1;  // where in the record the next search starts, from 1
};

}  // namespace mirelta::cli
