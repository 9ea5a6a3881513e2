#include "base/big_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "base/huge_pages.h"

namespace mirelta {

namespace {

constexpr std::size_t kFirstCapacity = std::size_t{64} << 10;  // most records are small

/// `size` bytes (a power of two), on huge pages from 2 MB up.
char* Map(std::size_t size) {
  if (size >= kHugePageSize) return MapOnHugePages(size);
  void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(bytes);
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

}  // namespace mirelta
