// The block of memory that holds an editor's text, with room after it for typing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/big_block.h"

namespace mirelta {

struct TextStorage {
  using Position = std::int64_t;

  BlockPointer bytes;
  Position size = 0;

  /// Room left after a text for typing before the storage has to grow.
  static Position Slack(Position length) { return length / 16 + (64 << 10); }
  /// Storage for a text of `length` bytes and its slack; throws std::bad_alloc, or
  /// WorkCancelled when `progress` (which sees fresh memory faulted in) is cancelled.
  static TextStorage For(Position length, Progress* progress = nullptr) {
    const Position size = length + Slack(length);
    return {AllocateBlock(static_cast<std::size_t>(size), progress), size};
  }
  /// Whether this storage is so much larger than a text of `length` that it is given back
  /// when the text is replaced.
  bool Oversized(Position length) const {
    return size > length + length / 4 + (Position{16} << 20);
  }
};

}  // namespace mirelta
