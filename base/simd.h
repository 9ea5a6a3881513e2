// Byte vectors and results written in place: the helpers of the sequence kernels and of the
// editor's byte scans.
//
// The kernels are written once as templates over the vector type with GCC's vector extensions,
// which lower to the widest instructions that the calling function allows. dispatch.cpp takes
// each with 16-byte vectors for any x86-64 (SSE2) and with 32-byte vectors inside functions
// compiled for AVX2. Every helper here is always inlined, so that it takes on the instruction
// set of the kernel that calls it.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace mirelta::simd {

using Vec16 = unsigned char __attribute__((vector_size(16)));
using Vec32 = unsigned char __attribute__((vector_size(32)));
using Words16 = unsigned short __attribute__((vector_size(16)));
using Words32 = unsigned short __attribute__((vector_size(32)));

template <class Vec>
[[gnu::always_inline]] inline Vec Load(const char* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class Vec>
[[gnu::always_inline]] inline void Store(char* p, Vec v) {
  std::memcpy(p, &v, sizeof v);
}

template <class Vec>
[[gnu::always_inline]] inline Vec Splat(unsigned char byte) {
  return Vec{} + byte;
}

// One bit per byte lane whose top bit is set (a true comparison lane is all ones).
[[gnu::always_inline]] inline std::uint32_t BitMask(Vec16 v) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
}

[[gnu::always_inline]] inline std::uint32_t BitMask(Vec32 v) {
  Vec16 low = __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  Vec16 high = __builtin_shufflevector(v, v, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                       28, 29, 30, 31);
  return BitMask(low) | BitMask(high) << 16;
}

// Shifts of the bytes by whole 16-bit lanes. x86 has no byte shift, and GCC makes one of a shift
// and a mask, or of repeated additions; these give each byte a few bits of its neighbour
// instead, which a caller that masks the result, or reads only the top bit, never sees.
template <int bits, class Vec>
[[gnu::always_inline]] inline Vec ShiftWordsLeft(Vec v) {
  using Words = std::conditional_t<sizeof(Vec) == 16, Words16, Words32>;
  return reinterpret_cast<Vec>(reinterpret_cast<Words>(v) << bits);
}

template <int bits, class Vec>
[[gnu::always_inline]] inline Vec ShiftWordsRight(Vec v) {
  using Words = std::conditional_t<sizeof(Vec) == 16, Words16, Words32>;
  return reinterpret_cast<Vec>(reinterpret_cast<Words>(v) >> bits);
}

// table[index & 15] for each lane, a byte shuffle (pshufb) per 16 bytes. Only for code compiled
// for AVX2: SSE2 has no byte shuffle and GCC then moves the bytes one at a time. A shuffle of all
// 32 bytes at once may cross the halves, which takes GCC a dozen instructions.
[[gnu::always_inline]] inline Vec32 LookUp16(Vec16 table, Vec32 indexes) {
#if defined(__clang__)
  // Clang's vector extensions have no shuffle by variable indexes; only the fuzzers are built
  // with clang, and they need the same results, not the speed.
  Vec32 looked;
  for (int lane = 0; lane < 32; ++lane) looked[lane] = table[indexes[lane] & 15];
  return looked;
#else
  Vec16 low = __builtin_shufflevector(indexes, indexes, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                      13, 14, 15);
  Vec16 high = __builtin_shufflevector(indexes, indexes, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                       26, 27, 28, 29, 30, 31);
  low = __builtin_shuffle(table, low);
  high = __builtin_shuffle(table, high);
  return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
#endif
}

// The lanes in opposite order. SSE2 has no byte shuffle: swap the bytes of every 16-bit lane,
// the halves of every 32-bit lane, then reverse the four 32-bit lanes (one pshufd).
[[gnu::always_inline]] inline Vec16 Reversed(Vec16 v) {
  using Words = unsigned short __attribute__((vector_size(16)));
  using Dwords = unsigned int __attribute__((vector_size(16)));
  Words words = reinterpret_cast<Words>(v);
  Dwords dwords = reinterpret_cast<Dwords>((words << 8) | (words >> 8));
  dwords = (dwords << 16) | (dwords >> 16);
  return reinterpret_cast<Vec16>(__builtin_shufflevector(dwords, dwords, 3, 2, 1, 0));
}

// With AVX2 a byte shuffle and a swap of the two halves.
[[gnu::always_inline]] inline Vec32 Reversed(Vec32 v) {
  return __builtin_shufflevector(v, v, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
                                 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

/// A string of `size` bytes that fill(out) writes in place. The string is zero-filled first:
/// writing it directly costs less than building it in pieces, because the fill uses streaming
/// stores and the output then needs no second copy.
template <class Fill>
std::string FilledString(std::size_t size, Fill fill) {
  std::string result(size, '\0');
  fill(result.data());
  return result;
}

}  // namespace mirelta::simd
