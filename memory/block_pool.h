// Small blocks for structures made of many chunks (the line starts of a long text), carved 64
// at a time from 2 MB blocks on huge pages. Their first touch costs a fraction of fresh 4 KB
// pages', on whichever thread they are made (glibc gives a worker thread a heap of its own, so
// what it allocates is fresh memory even when the main heap has room). A 2 MB block goes back to
// the system once none of its blocks is in use, but for one kept for the next allocation.
#pragma once

#include <cstddef>
#include <memory>

namespace mirelta {

/// The size of a pool block, and the most a PoolAllocator takes from the pool at once.
inline constexpr std::size_t kPoolBlockSize = std::size_t{32} << 10;

/// A block of kPoolBlockSize bytes, uninitialised; throws std::bad_alloc. Any thread.
void* AllocatePoolBlock();
/// Gives back a block of AllocatePoolBlock. Any thread.
void FreePoolBlock(void* block);

/// An allocator that takes each allocation up to kPoolBlockSize bytes as a pool block (a whole
/// one, whatever its size) and larger ones from the heap.
template <class T>
struct PoolAllocator {
  using value_type = T;

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}

  T* allocate(std::size_t count) {
    if (count * sizeof(T) <= kPoolBlockSize) return static_cast<T*>(AllocatePoolBlock());
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* block, std::size_t count) {
    if (count * sizeof(T) <= kPoolBlockSize) {
      FreePoolBlock(block);
    } else {
      std::allocator<T>().deallocate(block, count);
    }
  }

  friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

}  // namespace mirelta
