// Sel From... To...: the selection of the 1-based positions From to To, both included, in
// 64-bit sums held at the ends of the range rather than overflowing (a field of the dialog
// holds any number while its range is empty).
#pragma once

#include <cstdint>

namespace mirelta {

/// The selection start for 1-based `from`: from - 1.
std::int64_t SelectionStart(std::int64_t from);
/// The selection length from `from` to `to`, both included: to - from + 1 (negative when To
/// lies before From, which selects before the start).
std::int64_t SelectionLength(std::int64_t from, std::int64_t to);

}  // namespace mirelta
