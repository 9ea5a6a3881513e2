/*
 * Prepares the pattern in the constructor in one of two forms, exact or degenerate, and lets
 * Search choose the search function by the form that the variant holds.
 */
#include "cli/find_walk.h"

#include "sequence/sequence.h"

namespace mirelta::cli {

FindWalk::FindWalk(std::string_view pattern, bool degenerate, char strand)
    : searched(PatternMatcher(pattern)), strand(strand) {
  // Replaces the exact matcher made above, so Search takes its degenerate branch for this walk.
  if (degenerate) searched = DegeneratePattern(pattern);
}

std::optional<std::size_t> FindWalk::Search(std::string_view text, std::size_t from) const {
  if (const auto* degenerate = std::get_if<DegeneratePattern>(&searched)) {
    return FindDegeneratePattern(text, *degenerate, from);
  }
  return FindPattern(text, std::get<PatternMatcher>(searched), from);
}

}  // namespace mirelta::cli
