#include <algorithm>
#include <cstdint>

#include "sequence/sequence.h"

namespace mirelta {

namespace {

/// Bytes side by side, counted in byte-wide lanes that the compiler keeps in vector registers;
/// 255 rows at most, so that no lane's count overflows before it is added up.
constexpr std::size_t kLanes = 32;
constexpr std::size_t kRows = 255;

/// A byte with bit 5 set is the lower-case letter for both cases of a letter.
constexpr unsigned char kCaseBit = 0x20;

}  // namespace

BaseCounts CountBases(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  BaseCounts counts;
  std::size_t at = 0;
  while (size - at >= kLanes) {
    const std::size_t rows = std::min(kRows, (size - at) / kLanes);
    unsigned char a[kLanes] = {}, c[kLanes] = {}, g[kLanes] = {}, t[kLanes] = {};
    for (std::size_t row = 0; row < rows; ++row) {
      const unsigned char* line = bytes + at + row * kLanes;
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        const unsigned char lower = line[lane] | kCaseBit;
        a[lane] += lower == 'a';
        c[lane] += lower == 'c';
        g[lane] += lower == 'g';
        t[lane] += lower == 't';
      }
    }
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      counts.a += a[lane];
      counts.c += c[lane];
      counts.g += g[lane];
      counts.t += t[lane];
    }
    at += rows * kLanes;
  }
  for (; at < size; ++at) {
    const unsigned char lower = bytes[at] | kCaseBit;
    counts.a += lower == 'a';
    counts.c += lower == 'c';
    counts.g += lower == 'g';
    counts.t += lower == 't';
  }
  counts.other = size - counts.a - counts.c - counts.g - counts.t;
  return counts;
}

}  // namespace mirelta
