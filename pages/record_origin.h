// Where the Input came from when Open Record filled it: the file, the record and the bases of
// the record it holds, so that a position in the Input reads as a position in the record
// ("chr21:31,234,567"), as samtools and IGV write positions.
#pragma once

#include <cstdint>
#include <string>

namespace mirelta {

struct RecordOrigin {
  std::string file;    // the file's name as the user chose it
  std::string record;  // the record's name
  std::int64_t recordLength = 0;
  std::int64_t first = 1;  // the record's 1-based position of the Input's first base
  std::int64_t last = 0;   // and of its last (first - 1 for no base)

  bool WholeRecord() const { return first == 1 && last == recordLength; }
};

/// `number` with its digits in groups of three parted by commas: "31,234,567".
std::string GroupedNumber(std::int64_t number);
/// The region the Input holds: "chr21" for a whole record, else "chr21:1,000-2,000".
std::string RegionText(const RecordOrigin& origin);
/// The record's position of the Input's 0-based `position`: "chr21:31,234,567".
std::string RecordPosition(const RecordOrigin& origin, std::int64_t position);
/// The record's positions of the Input's selection of `length` bases from `start`: its first
/// and last ("chr21:31,234,567-31,234,600"), or the caret's for none.
std::string RecordRange(const RecordOrigin& origin, std::int64_t start, std::int64_t length);

}  // namespace mirelta
