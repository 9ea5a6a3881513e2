// A region as samtools faidx reads it: "name", "name:start", "name:start-end" or "name:-end",
// 1-based with both ends included. Numbers may hold commas (1,000), a fraction and an exponent
// (1.5e3) and a k, M or G suffix; "{name}" or "{name}:start-end" quotes a name that holds
// colons, and a whole text that is a record's name is that record (unless the part before its
// last colon is a name too: then the text is ambiguous). Start 0, or one past the end, names
// nothing inside the record (samtools prints it as empty); an end of 0, or none, is the record's
// end.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "genome/fai_index.h"

namespace mirelta::genome {

inline constexpr std::int64_t kToRecordEnd = std::numeric_limits<std::int64_t>::max();

struct Region {
  const FaiEntry* entry = nullptr;  // null: the text names no record (see problem)
  std::int64_t begin = 0;           // 0-based, first base; -1 for a start of 0
  std::int64_t end = kToRecordEnd;  // 0-based, after the last base
  std::string problem;              // why entry is null; empty for a name that is no record

  /// The bases of the record that the region covers: [first, last), both within its length;
  /// empty when it starts outside the record.
  std::uint64_t First() const;
  std::uint64_t Last() const;
  /// Whether the region starts inside the record and asks for bases after its end.
  bool RunsPast() const;
};

/// Reads `text` against the records of `index`.
Region ParseRegion(std::string_view text, const FaiIndex& index);

/// samtools' reading of a number: blanks before it, a sign, digits with any commas among them, a
/// fraction, an exponent and a k/M/G suffix, the fraction then dropped. `stop` is set after what
/// was read, or to the start when no digit was found. A suffix is taken only without an exponent.
/// Saturates at the int64 limits.
std::int64_t ParseRegionNumber(std::string_view text, std::size_t& stop);

}  // namespace mirelta::genome
