// A growable run of bytes for records of any size: from 2 MB on its memory is mapped on 2 MB
// boundaries and marked for transparent huge pages (huge_pages.h says why). It only grows, and
// growing moves its pages instead of copying them, so a buffer reused record after record
// touches fresh memory only for the largest record.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirelta {

class BigBuffer {
 public:
  BigBuffer() = default;
  BigBuffer(const BigBuffer&) = delete;
  BigBuffer& operator=(const BigBuffer&) = delete;
  ~BigBuffer();

  char* data() { return bytes_; }
  const char* data() const { return bytes_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {bytes_, size_}; }

  void clear() { size_ = 0; }
  /// Keeps the first `size` bytes (uninitialised beyond the old size); throws std::bad_alloc.
  void resize(std::size_t size);
  void append(const char* bytes, std::size_t count);
  /// Room for `capacity` bytes without another mapping.
  void reserve(std::size_t capacity);

 private:

  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace mirelta
