// The bytes that samtools counts as bases: the printable ones, 33 ('!') to 126 ('~'), as C's
// isgraph in the C locale. Vector scans of 16 bytes at a time (SSE2, any x86-64).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/simd.h"

namespace mirelta::genome {

inline bool IsPrintable(char byte) {
  return static_cast<unsigned char>(byte) - 33u < 94u;
}

namespace printable_detail {

using SignedVec16 = signed char __attribute__((vector_size(16)));

/// One bit per printable byte of the 16 at `p`: adding 95 takes 33..126 to -128..-35 as signed
/// bytes and every other byte above that, so one signed compare tells them apart.
[[gnu::always_inline]] inline std::uint32_t PrintableBits(const char* p) {
  const auto shifted = reinterpret_cast<SignedVec16>(simd::Load<simd::Vec16>(p) + 95);
  return simd::BitMask(reinterpret_cast<simd::Vec16>(shifted < -34));
}

}  // namespace printable_detail

/// Whether all `count` bytes at `p` are printable.
inline bool AllPrintable(const char* p, std::size_t count) {
  if (count < 16) {
    for (std::size_t at = 0; at < count; ++at) {
      if (!IsPrintable(p[at])) return false;
    }
    return true;
  }
  std::uint32_t all = 0xFFFF;
  for (std::size_t at = 0; at + 16 < count; at += 16) all &= printable_detail::PrintableBits(p + at);
  // The last 16 bytes, which may overlap the block before them.
  return (all & printable_detail::PrintableBits(p + count - 16)) == 0xFFFF;
}

/// How many of the bytes [begin, end) are printable.
inline std::uint64_t CountPrintable(const char* begin, const char* end) {
  std::uint64_t count = 0;
  for (; end - begin >= 16; begin += 16) {
    count += static_cast<unsigned>(std::popcount(printable_detail::PrintableBits(begin)));
  }
  for (; begin < end; ++begin) count += IsPrintable(*begin) ? 1 : 0;
  return count;
}

}  // namespace mirelta::genome
