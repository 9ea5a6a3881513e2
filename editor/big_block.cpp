#include "editor/big_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "editor/every_core.h"
#include "editor/progress.h"

namespace mirelta {

namespace {

std::size_t RoundedToHugePages(std::size_t size) {
  return (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

/// Faults the pages of a fresh block in at once, on every core: the first touch of fresh memory
/// is the slowest part of a big text's work here (1-2 s per GB after a pause, against 0.1-0.2 s
/// to read or write it), the hypervisor's work is done per core, and two cores take about half
/// as long as one. Smaller blocks are left to fault as they are written. Tells `progress` the
/// bytes done; false when it was cancelled.
bool FaultIn(char* bytes, std::size_t size, Progress* progress) {
  constexpr std::size_t kFaultInFrom = std::size_t{32} << 20;
  constexpr std::size_t kStep = std::size_t{16} << 20;  // between two looks at the progress
  if (size < kFaultInFrom) return true;
  if (progress) progress->SetTotal(static_cast<Progress::Amount>(size));
  std::atomic<std::size_t> done{0};
  auto touch = [&](char* from, char* to) {
    for (char* step = from; step < to; step += kStep) {
      if (progress && progress->Cancelled()) return;
      // One write per 4 KB page, in case the kernel gives no huge pages.
      char* const stepEnd = std::min(to, step + kStep);
      for (char* page = step; page < stepEnd; page += 4096) *static_cast<volatile char*>(page) = 0;
      const std::size_t total = done += static_cast<std::size_t>(stepEnd - step);
      if (progress) progress->SetDone(static_cast<Progress::Amount>(total));
    }
  };
  OnEveryCore(size, kHugePageSize, [&](std::size_t begin, std::size_t end) {
    touch(bytes + begin, bytes + end);
  });
  return !(progress && progress->Cancelled());
}

/// Blocks given back, kept mapped for the next big text. Memory that the process has touched
/// recently costs a fraction of fresh memory on the machines we measure on (0.09 s per GB
/// against 0.5-2.4 s), so a result page or an Open reuses the blocks of the texts it replaces.
/// The kernel may take their pages back under memory pressure (MADV_FREE); a request that no
/// kept block can serve gives all of them back first, so the process holds no more than at
/// its busiest.
class KeptBlocks {
 public:
  static KeptBlocks& Instance() {
    static KeptBlocks* kept = new KeptBlocks;  // never destroyed: blocks may be freed at exit
    return *kept;
  }

  /// A kept block of at least `size` bytes cut down to it, or nullptr.
  char* Take(std::size_t size) {
    std::lock_guard lock(mutex_);
    auto best = blocks_.end();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      if (it->size >= size && (best == blocks_.end() || it->size < best->size)) best = it;
    }
    if (best == blocks_.end()) {
      for (const Block& block : blocks_) ::munmap(block.bytes, block.size);
      blocks_.clear();
      return nullptr;
    }
    const Block block = *best;
    blocks_.erase(best);
    if (block.size > size) ::munmap(block.bytes + size, block.size - size);
    return block.bytes;
  }

  void Keep(char* bytes, std::size_t size) {
    ::madvise(bytes, size, MADV_FREE);
    std::lock_guard lock(mutex_);
    blocks_.push_back({bytes, size});
    if (blocks_.size() > kMostBlocks) {
      ::munmap(blocks_.front().bytes, blocks_.front().size);
      blocks_.erase(blocks_.begin());
    }
  }

 private:
  struct Block {
    char* bytes;
    std::size_t size;
  };
  static constexpr std::size_t kMostBlocks = 4;  // an editor's text each, and one being read
  std::mutex mutex_;
  std::vector<Block> blocks_;
};

}  // namespace

void BlockDeleter::operator()(char* bytes) const {
  if (mappedSize == 0) {
    delete[] bytes;
  } else {
    KeptBlocks::Instance().Keep(bytes, mappedSize);
  }
}

BlockPointer AllocateBlock(std::size_t size, Progress* progress) {
  if (size < kHugePageSize) return BlockPointer(new char[size], BlockDeleter{});
  if (size > SIZE_MAX - 2 * kHugePageSize) throw std::bad_alloc();
  const std::size_t mapped = RoundedToHugePages(size);
  if (char* kept = KeptBlocks::Instance().Take(mapped)) return BlockPointer(kept, BlockDeleter{mapped});
  char* const bytes = MapOnHugePages(mapped);
  if (!FaultIn(bytes, mapped, progress)) {
    ::munmap(bytes, mapped);  // mostly untouched: nothing worth keeping
    throw WorkCancelled();
  }
  return BlockPointer(bytes, BlockDeleter{mapped});
}

}  // namespace mirelta
