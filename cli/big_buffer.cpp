#include "cli/big_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace mirelta::cli {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kFirstCapacity = std::size_t{64} << 10;  // most records are small

/// `size` bytes (a power of two); from 2 MB on aligned to 2 MB: the kernel backs only aligned
/// 2 MB ranges with huge pages, so one page more is mapped and what lies outside is given back.
char* Map(std::size_t size) {
  if (size < kHugePage) {
    void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(bytes);
  }
  const std::size_t reserved = size + kHugePage;
  void* start = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t aligned = (address + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > address) ::munmap(start, aligned - address);
  const std::size_t after = address + reserved - (aligned + size);
  if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + size), after);
  // Fails harmlessly where the kernel has no transparent huge pages.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

}  // namespace

BigBuffer::~BigBuffer() {
  if (bytes_) ::munmap(bytes_, capacity_);
}

void BigBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  if (capacity > SIZE_MAX / 4) throw std::bad_alloc();
  std::size_t grown = capacity_ ? capacity_ : kFirstCapacity;
  while (grown < capacity) grown *= 2;
  char* bytes = Map(grown);
  // The old pages move to the start of the new block as they are: no copy, no fresh memory.
  if (bytes_ && ::mremap(bytes_, capacity_, capacity_, MREMAP_MAYMOVE | MREMAP_FIXED, bytes) == MAP_FAILED) {
    std::memcpy(bytes, bytes_, size_);
    ::munmap(bytes_, capacity_);
  }
  bytes_ = bytes;
  capacity_ = grown;
}

void BigBuffer::resize(std::size_t size) {
  reserve(size);
  size_ = size;
}

void BigBuffer::append(const char* bytes, std::size_t count) {
  if (count == 0) return;
  reserve(size_ + count);
  std::memcpy(bytes_ + size_, bytes, count);
  size_ += count;
}

}  // namespace mirelta::cli
