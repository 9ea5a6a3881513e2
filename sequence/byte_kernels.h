// Kernels that treat every byte of a text on its own: the reverse, the complement and the four
// alphabet conversions. Each writes `count` bytes to `out`, which does not overlap `in`.
#pragma once

#include <cstddef>
#include <cstring>

#include "base/simd.h"

namespace mirelta::kernels {

/// Writes the `count` bytes from `in` on to `out` in opposite order: whole vectors from the
/// end of the input to the start of the output, then the first bytes of the input through a
/// padded vector.
template <class Vec>
[[gnu::always_inline]] inline void ReverseBytes(const char* in, std::size_t count, char* out) {
  constexpr std::size_t kWidth = sizeof(Vec);
  const std::size_t rest = count % kWidth, whole = count - rest;
  for (std::size_t i = 0; i < whole; i += kWidth) {
    simd::Store(out + i, simd::Reversed(simd::Load<Vec>(in + count - i - kWidth)));
  }
  if (rest == 0) return;
  char padded[kWidth] = {};
  std::memcpy(padded + kWidth - rest, in, rest);
  Vec tail = simd::Reversed(simd::Load<Vec>(padded));
  std::memcpy(out + whole, &tail, rest);
}

/// Writes Rule::Apply of the `count` bytes from `in` on to `out`: whole vectors, then the
/// last bytes through a padded vector.
template <class Vec, class Rule>
[[gnu::always_inline]] inline void MapBytes(const char* in, std::size_t count, char* out) {
  constexpr std::size_t kWidth = sizeof(Vec);
  const std::size_t rest = count % kWidth, whole = count - rest;
  for (std::size_t i = 0; i < whole; i += kWidth) {
    simd::Store(out + i, Rule::Apply(simd::Load<Vec>(in + i)));
  }
  if (rest == 0) return;
  Vec tail{};
  std::memcpy(&tail, in + whole, rest);
  tail = Rule::Apply(tail);
  std::memcpy(out + whole, &tail, rest);
}

// Byte rules without branches. c & 0xDF folds a-z onto A-Z and no other byte onto a letter.

/// A<->T and C<->G in either case: each pair differs by a fixed bit pattern, so the
/// complement is one XOR. C and G differ in bit 2 alone, so c & 0xDB finds both at once.
struct Complement {
  template <class Vec>
  [[gnu::always_inline]] static Vec Apply(Vec c) {
    Vec upper = c & 0xDF;
    Vec isAT = (upper == 'A') | (upper == 'T');
    Vec isCG = (c & 0xDB) == 'C';
    return c ^ ((isAT & ('A' ^ 'T')) | (isCG & ('C' ^ 'G')));
  }
};

struct ToRna {  // T t -> U u
  template <class Vec>
  [[gnu::always_inline]] static Vec Apply(Vec c) {
    return c ^ (Vec((c & 0xDF) == 'T') & ('T' ^ 'U'));
  }
};

struct ToDna {  // U u -> T t
  template <class Vec>
  [[gnu::always_inline]] static Vec Apply(Vec c) {
    return c ^ (Vec((c & 0xDF) == 'U') & ('T' ^ 'U'));
  }
};

struct ToUpper {  // a-z -> A-Z
  template <class Vec>
  [[gnu::always_inline]] static Vec Apply(Vec c) {
    return c - (Vec(Vec(c - 'a') < 26) & ('a' - 'A'));
  }
};

struct ToLower {  // A-Z -> a-z
  template <class Vec>
  [[gnu::always_inline]] static Vec Apply(Vec c) {
    return c + (Vec(Vec(c - 'A') < 26) & ('a' - 'A'));
  }
};

}  // namespace mirelta::kernels
