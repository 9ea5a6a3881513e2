// Internal helpers of the sequence operations: byte vectors, run-time dispatch and results
// written in place.
//
// Kernels are written once as templates over the vector type and compiled twice: with
// 16-byte vectors for any x86-64 (SSE2) and with 32-byte vectors in a function marked
// target("avx2"), chosen at run time. GCC's vector extensions lower to the widest
// instructions that the calling function's target allows.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mirelta::simd {

using Vec16 = unsigned char __attribute__((vector_size(16)));
using Vec32 = unsigned char __attribute__((vector_size(32)));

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

/// Whether to run the AVX2 kernels. MIRELTA_SIMD=baseline in the environment keeps to the
/// kernels for any x86-64, so that tests and benchmarks can run those on this machine too.
inline bool HasAvx2() {
  static const bool has = [] {
    const char* choice = std::getenv("MIRELTA_SIMD");
    return __builtin_cpu_supports("avx2") && !(choice && std::strcmp(choice, "baseline") == 0);
  }();
  return has;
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
