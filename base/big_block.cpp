#include "base/big_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#include "base/every_core.h"
#include "base/progress.h"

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

}  // namespace

void BlockDeleter::operator()(char* bytes) const {
  // A big block goes back to the system at once, so that the memory of a text that is gone
  // (replaced, cleared, or read by a cancelled Open) is free again.
  if (mappedSize == 0) {
    delete[] bytes;
  } else {
    ::munmap(bytes, mappedSize);
  }
}

BlockPointer AllocateBlock(std::size_t size, Progress* progress) {
  if (size < kHugePageSize) return BlockPointer(new char[size], BlockDeleter{});
  if (size > SIZE_MAX - 2 * kHugePageSize) throw std::bad_alloc();
  const std::size_t mapped = RoundedToHugePages(size);
  char* const bytes = MapOnHugePages(mapped);
  if (!FaultIn(bytes, mapped, progress)) {
    ::munmap(bytes, mapped);  // mostly untouched: nothing worth keeping
    throw WorkCancelled();
  }
  return BlockPointer(bytes, BlockDeleter{mapped});
}

}  // namespace mirelta
