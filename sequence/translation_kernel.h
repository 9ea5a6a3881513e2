// The translation kernel: the amino acids of a run of complete codons by the standard code.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "sequence/simd.h"

namespace mirelta::kernels {

// A codon as a 7-bit index: 2 bits per base in the order T C A G (U reads as T, either letter
// case), first base highest, and bit 6 set when any of its three bytes is no base letter.
inline constexpr unsigned char kNotBase = 0x40;

/// The part of the index that a byte gives as the codon's base number `place` (0, 1, 2).
/// Or-ing 0x20 folds A-Z onto a-z and maps no other byte onto a lower-case letter.
template <class Vec>
[[gnu::always_inline]] inline Vec IndexPart(Vec bytes, int place) {
  const Vec unit = simd::Splat<Vec>(static_cast<unsigned char>(1 << (2 * (2 - place))));
  Vec lower = bytes | 0x20;
  Vec isT = (lower == 't') | (lower == 'u'), isC = lower == 'c', isA = lower == 'a',
      isG = lower == 'g';
  Vec notBase = ~(isT | isC | isA | isG);
  return (isC & unit) | (isA & (unit + unit)) | (isG & (unit + unit + unit)) | (notBase & kNotBase);
}

/// The codon index of every position i < count, from the bytes at i, i + 1 and i + 2; reads
/// count + 2 bytes and writes up to a vector past count.
template <class Vec>
[[gnu::always_inline]] inline void CodonIndexes(const char* bytes, std::size_t count,
                                                unsigned char* indexes) {
  for (std::size_t i = 0; i < count; i += sizeof(Vec)) {
    Vec index = IndexPart(simd::Load<Vec>(bytes + i), 0) |
                IndexPart(simd::Load<Vec>(bytes + i + 1), 1) |
                IndexPart(simd::Load<Vec>(bytes + i + 2), 2);
    simd::Store(reinterpret_cast<char*>(indexes + i), index);
  }
}

// The standard genetic code, first base T C A G from slowest to second and third fastest.
inline constexpr char kStandardCode[] =
    "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";

inline constexpr std::array<char, 128> kAminoAcids = [] {
  std::array<char, 128> table{};
  table.fill('X');
  for (int index = 0; index < 64; ++index) table[index] = kStandardCode[index];
  return table;
}();

/// Writes the amino acids of `count` complete codons from `bytes` on: indexes every position of
/// a piece of the text with vector code, then picks every third. Whole vectors are read while
/// they lie within the text, the rest through a padded copy.
template <class Vec>
[[gnu::always_inline]] inline void TranslateCodons(const char* bytes, std::size_t count,
                                                   char* out) {
  constexpr std::size_t kPieceCodons = 4096;
  constexpr std::size_t kWidth = sizeof(Vec);
  alignas(64) std::array<unsigned char, 3 * kPieceCodons + kWidth> indexes;
  std::size_t done = 0;
  // The vector loop reads up to 3 * codons + kWidth + 1 bytes: keep kWidth codons in reserve.
  while (done + kWidth < count) {
    std::size_t pieceCodons = std::min(count - done - kWidth, kPieceCodons);
    CodonIndexes<Vec>(bytes + 3 * done, 3 * pieceCodons, indexes.data());
    for (std::size_t k = 0; k < pieceCodons; ++k) out[done + k] = kAminoAcids[indexes[3 * k]];
    done += pieceCodons;
  }
  alignas(64) std::array<char, 3 * kWidth + 2 * kWidth> tail{};
  std::memcpy(tail.data(), bytes + 3 * done, 3 * (count - done));
  CodonIndexes<Vec>(tail.data(), 3 * (count - done), indexes.data());
  for (std::size_t k = 0; done < count; ++k, ++done) out[done] = kAminoAcids[indexes[3 * k]];
}

}  // namespace mirelta::kernels
