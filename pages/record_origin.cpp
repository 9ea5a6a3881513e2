/*
 * Formats positions in the Input as record coordinates: the origin's first base is the offset, and
 * GroupedNumber writes the digits.
 */
#include "pages/record_origin.h"

#include <cstdlib>

namespace mirelta {

std::string GroupedNumber(std::int64_t number) {
  const bool negative = number < 0;
  // The magnitude of the lowest number does not fit its type: counted as unsigned.
  std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(number) + 1 : static_cast<std::uint64_t>(number);
  std::string digits;
  int inGroup = 0;
  // Runs at least once, so zero gives "0".
  do {
    // The comma waits for a fourth digit, so 123456 gives "123,456" without a leading comma.
    if (inGroup == 3) {
      digits.insert(digits.begin(), ',');
      inGroup = 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++inGroup;
  } while (magnitude != 0);
  return negative ? "-" + digits : digits;
}

std::string RegionText(const RecordOrigin& origin) {
  if (origin.WholeRecord()) return origin.record;
  return origin.record + ":" + GroupedNumber(origin.first) + "-" + GroupedNumber(origin.last);
}

std::string RecordPosition(const RecordOrigin& origin, std::int64_t position) {
  // A 1-based first plus a 0-based position is already 1-based.
  return origin.record + ":" + GroupedNumber(origin.first + position);
}

std::string RecordRange(const RecordOrigin& origin, std::int64_t start, std::int64_t length) {
  if (length <= 0) return RecordPosition(origin, start);
  // Both ends are inclusive: first 1000, start 5, length 10 gives 1,005-1,014.
  return RecordPosition(origin, start) + "-" + GroupedNumber(origin.first + start + length - 1);
}

}  // namespace mirelta
