#include "base/huge_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace mirelta {

char* MapOnHugePages(std::size_t size) {
  // Maps one huge page more than needed and unmaps what lies before the first 2 MB boundary
  // and after the block: the kernel backs only aligned 2 MB ranges with huge pages.
  const std::size_t reserved = size + kHugePageSize;
  void* start = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t aligned = (address + kHugePageSize - 1) & ~(kHugePageSize - 1);
  if (aligned > address) ::munmap(start, aligned - address);
  const std::size_t after = address + reserved - (aligned + size);
  if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + size), after);
  // Without transparent huge pages (or with them off) this fails and the block keeps 4 KB pages.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

void HeapOnHugePages(std::size_t step) {
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(step / 2));
  ::mallopt(M_TOP_PAD, static_cast<int>(step));
  // A block larger than what the heap holds free makes it grow by the step now.
  void* const probe = std::malloc(step / 4);
  if (!probe) return;
  const auto start = reinterpret_cast<std::uintptr_t>(probe);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  if (start < end && end - start <= 2 * step) {
    const std::uintptr_t from = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const std::uintptr_t to = end & ~(kHugePageSize - 1);
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  std::free(probe);
}

}  // namespace mirelta
