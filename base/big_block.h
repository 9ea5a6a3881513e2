// Memory for texts of megabytes: a block of at least kHugePageSize is mapped on its own,
// aligned to 2 MB and marked for transparent huge pages (huge_pages.h says why), and it goes
// back to the system when freed. Smaller blocks come from the heap.
#pragma once

#include <cstddef>
#include <memory>

#include "base/huge_pages.h"

namespace mirelta {

/// Frees a block made by AllocateBlock; remembers the size it was mapped with.
struct BlockDeleter {
  std::size_t mappedSize = 0;  // 0: the block came from the heap
  void operator()(char* bytes) const;
};

using BlockPointer = std::unique_ptr<char[], BlockDeleter>;

class Progress;

/// `size` bytes, uninitialised; throws std::bad_alloc. Fresh memory faulted in for a big block
/// is told to `progress` (when given) as bytes done of `size`; a cancel stops it, gives the
/// memory back and throws WorkCancelled. A big block given back is unmapped at once.
BlockPointer AllocateBlock(std::size_t size, Progress* progress = nullptr);

}  // namespace mirelta
