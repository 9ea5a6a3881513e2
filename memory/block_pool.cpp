#include "memory/block_pool.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <unordered_map>

#include "memory/huge_pages.h"

namespace mirelta {

namespace {

constexpr std::size_t kBlocksPerSlab = kHugePageSize / kPoolBlockSize;
static_assert(kBlocksPerSlab == 64, "a slab's blocks in use are the bits of one word");

/// The 2 MB blocks (slabs) blocks are carved from, each with the blocks it has in use.
class Pool {
 public:
  void* Allocate() {
    std::lock_guard lock(mutex_);
    if (withRoom_.empty()) {
      const auto slab = reinterpret_cast<std::uintptr_t>(MapOnHugePages(kHugePageSize));
      inUse_.emplace(slab, 0);
      withRoom_.insert(slab);
    }
    // The lowest slab with room, so that blocks in use gather in few slabs.
    const std::uintptr_t slab = *withRoom_.begin();
    std::uint64_t& used = inUse_.at(slab);
    const int block = __builtin_ctzll(~used);
    used |= std::uint64_t{1} << block;
    if (used == ~std::uint64_t{0}) withRoom_.erase(slab);
    return reinterpret_cast<void*>(slab + static_cast<std::uintptr_t>(block) * kPoolBlockSize);
  }

  void Free(void* pointer) {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    const std::uintptr_t slab = address & ~(std::uintptr_t{kHugePageSize} - 1);
    std::lock_guard lock(mutex_);
    std::uint64_t& used = inUse_.at(slab);
    used &= ~(std::uint64_t{1} << ((address - slab) / kPoolBlockSize));
    withRoom_.insert(slab);
    // An empty slab goes back unless it is the only one with room: a structure that frees a
    // block and takes another at each edit would map and clear a slab each time.
    if (used == 0 && withRoom_.size() > 1) {
      inUse_.erase(slab);
      withRoom_.erase(slab);
      ::munmap(reinterpret_cast<void*>(slab), kHugePageSize);
    }
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, std::uint64_t> inUse_;  // slab -> bit i: block i in use
  std::set<std::uintptr_t> withRoom_;                        // slabs with a block free
};

Pool& ThePool() {
  // Never destroyed: blocks may be given back by objects destroyed after it would be.
  static Pool* const pool = new Pool;
  return *pool;
}

}  // namespace

void* AllocatePoolBlock() { return ThePool().Allocate(); }

void FreePoolBlock(void* block) { ThePool().Free(block); }

}  // namespace mirelta
