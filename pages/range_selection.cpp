/*
 * Turns 1-based inclusive positions into a selection's start and length, clamping each sum at the
 * int64 limits.
 */
#include "pages/range_selection.h"

#include <limits>

namespace mirelta {
namespace {

std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only in the direction of b's sign, so that sign picks the limit.
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatedSub(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

std::int64_t SelectionStart(std::int64_t from) { return SaturatedSub(from, 1); }

std::int64_t SelectionLength(std::int64_t from, std::int64_t to) {
  // From 3 to 5: 5 - 3 is 2, and adding 1 gives 3 positions.
  return SaturatedAdd(SaturatedSub(to, from), 1);
}

}  // namespace mirelta
