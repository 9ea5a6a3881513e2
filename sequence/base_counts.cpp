/*
 * Counts a text's bases with the countBases kernel that ActiveKernels supplies.
 */
#include "sequence/dispatch.h"
#include "sequence/sequence.h"

namespace mirelta {

BaseCounts CountBases(std::string_view text) {
  BaseCounts counts;
  ActiveKernels().countBases(text, counts);
  return counts;
}

}  // namespace mirelta
