// The orfs command's walk over a record: the window's Find ORF, then Next ORF from one past
// each ORF's start, until a scan finds none (ForEachOrf, in one pass); with both strands, the
// same walk over the reverse complement after it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "cli/orf_row.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

struct OrfWalkSettings {
  OrfCodons codons = WindowOrfCodons();
  std::size_t minLength = 0;  // shorter ORFs are walked over but not reported
  bool bothStrands = false;
};

/// Calls `report` for each ORF of `text` at least minLength long: the forward strand's in the
/// order the walk finds them (ascending start), then the reverse complement's, likewise in
/// walk order there (descending end in forward coordinates).
void WalkOrfs(std::string_view text, const OrfWalkSettings& settings,
              const std::function<void(const OrfRow&)>& report);

}  // namespace mirelta::cli
