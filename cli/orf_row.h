// One row of the orfs table: an open reading frame in the record's forward coordinates, as a
// table or BED writer needs it.
#pragma once

#include <cstddef>

namespace mirelta::cli {

struct OrfRow {
  std::size_t start;   // 1-based: the first base on the forward strand
  std::size_t end;     // 1-based, inclusive; the stop codon is part of the ORF
  char strand;         // '+', or '-' for an ORF found on the reverse complement
  std::size_t number;  // 1, 2, ... in the order the record's rows are written

  std::size_t length() const { return end - start + 1; }
};

}  // namespace mirelta::cli
