// A block of memory for an editor's text, with a little room after it for the work that fills
// it (a filter's overrun, line breaks made CR LF in place).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/big_block.h"

namespace mirelta {

struct TextStorage {
  using Position = std::int64_t;

  BlockPointer bytes;
  Position size = 0;

  /// Room left after a text. Typing needs none: it goes to pieces of its own.
  static constexpr Position kSlack = 64 << 10;
  /// Storage for a text of `length` bytes and its slack; throws std::bad_alloc, or
  /// WorkCancelled when `progress` (which sees fresh memory faulted in) is cancelled.
  static TextStorage For(Position length, Progress* progress = nullptr) {
    const Position size = length + kSlack;
    return {AllocateBlock(static_cast<std::size_t>(size), progress), size};
  }
  /// Whether this storage is so much larger than a text of `length` that it is given back
  /// when the text is replaced.
  bool Oversized(Position length) const { return Oversized(size, length); }
  static bool Oversized(Position size, Position length) {
    return size > length + length / 4 + (Position{16} << 20);
  }
};

}  // namespace mirelta
