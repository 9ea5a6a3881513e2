// The counting kernel: the A, C, G and T of a text, letters of either case, and its other bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "base/simd.h"
#include "sequence/sequence.h"

namespace mirelta::kernels {

/// Adds the counts of `text` to `counts`. With `kContentOnly`, only the bytes above 32 count
/// (the text that the cleanup keeps of lines that hold no control byte but CR and LF), and a
/// text that holds another byte below 32 adds nothing and gives false.
template <class Vec, bool kContentOnly>
[[gnu::always_inline]] inline bool CountLetters(std::string_view text, BaseCounts& counts) {
  constexpr std::size_t kWidth = sizeof(Vec);
  constexpr std::size_t kRows = 255;  // byte lanes count up to 255 before they are added up
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  BaseCounts found;
  std::size_t counted = 0;  // the bytes that count at all
  std::size_t at = 0;
  while (size - at >= kWidth) {
    const std::size_t rows = std::min(kRows, (size - at) / kWidth);
    Vec a{}, c{}, g{}, t{}, content{}, refused{};
    for (std::size_t row = 0; row < rows; ++row, at += kWidth) {
      const Vec byte = simd::Load<Vec>(reinterpret_cast<const char*>(bytes + at));
      const Vec lower = byte | 0x20;
      // A true comparison is all ones: subtracting it adds one.
      a -= Vec(lower == 'a');
      c -= Vec(lower == 'c');
      g -= Vec(lower == 'g');
      t -= Vec(lower == 't');
      if constexpr (kContentOnly) {
        content -= Vec(byte > 32);
        refused |= Vec((byte < 32) & (byte != '\r') & (byte != '\n'));
      }
    }
    if constexpr (kContentOnly) {
      if (simd::BitMask(refused) != 0) return false;
    }
    for (std::size_t lane = 0; lane < kWidth; ++lane) {
      found.a += a[lane];
      found.c += c[lane];
      found.g += g[lane];
      found.t += t[lane];
      counted += kContentOnly ? content[lane] : 0;
    }
  }
  for (; at < size; ++at) {
    const unsigned char byte = bytes[at];
    if constexpr (kContentOnly) {
      if (byte < 32 && byte != '\r' && byte != '\n') return false;
      counted += byte > 32;
    }
    const unsigned char lower = byte | 0x20;
    found.a += lower == 'a';
    found.c += lower == 'c';
    found.g += lower == 'g';
    found.t += lower == 't';
  }
  if (!kContentOnly) counted = size;
  counts.a += found.a;
  counts.c += found.c;
  counts.g += found.g;
  counts.t += found.t;
  counts.other += counted - found.a - found.c - found.g - found.t;
  return true;
}

template <class Vec>
[[gnu::always_inline]] inline void CountBytes(std::string_view text, BaseCounts& counts) {
  CountLetters<Vec, false>(text, counts);
}

template <class Vec>
[[gnu::always_inline]] inline bool CountContent(std::string_view text, BaseCounts& counts) {
  return CountLetters<Vec, true>(text, counts);
}

}  // namespace mirelta::kernels
