// The translation kernels: the amino acids of a run of complete codons by a genetic code given
// as its CodonLetters. Each writes `count` letters for the 3 * count bytes from `bytes` on and
// reads no byte outside them: whole vectors while they lie within the text, the rest through a
// padded copy.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "base/simd.h"
#include "sequence/codon_letters.h"

namespace mirelta::kernels {

// A base letter, in either case, carries a 2-bit code in its bits 1 and 2: A 0, C 1, T and U 2,
// G 3. Any other byte makes its codon "X".

/// All ones in the lanes that hold a base letter. Each test leaves out the case bit and the bit
/// in which its letters differ: A C (bit 1), G, T U (bit 0).
template <class Vec>
[[gnu::always_inline]] inline auto IsBase(Vec bytes) {
  return ((bytes & 0xDD) == 'A') | ((bytes & 0xDF) == 'G') | ((bytes & 0xDE) == 'T');
}

// --- Without a byte shuffle (SSE2): an index at every position, every third one kept ----------

/// The code of each base letter, 0xFF for every other byte.
template <class Vec>
[[gnu::always_inline]] inline Vec BaseCodes(Vec bytes) {
  return (simd::ShiftWordsRight<1>(bytes) & 3) | ~Vec(IsBase(bytes));
}

/// A byte coded 0xFF makes the codon index 0xC0 or more, which CodonLetters turns into "X".

/// Works in pieces of up to 4096 codons. The base codes of a piece go into a buffer, and in
/// place the codon index of every position follows from the codes at it and the next two
/// (each vector of indexes is stored after the codes it needs are read); every third index
/// then gives a letter.
template <class Vec>
[[gnu::always_inline]] inline void TranslateByPositions(const char* bytes, std::size_t count,
                                                        const CodonLetters& letters, char* out) {
  constexpr std::size_t kPieceCodons = 4096;
  constexpr std::size_t kWidth = sizeof(Vec);
  alignas(64) std::array<char, 3 * kPieceCodons + 2 * kWidth> codes;
  for (std::size_t done = 0; done < count;) {
    const std::size_t codons = std::min(count - done, kPieceCodons), size = 3 * codons;
    const char* piece = bytes + 3 * done;
    std::size_t i = 0;
    for (; i + kWidth <= size; i += kWidth) {
      simd::Store(codes.data() + i, BaseCodes(simd::Load<Vec>(piece + i)));
    }
    Vec rest{};
    std::memcpy(&rest, piece + i, size - i);
    simd::Store(codes.data() + i, BaseCodes(rest));
    // The indexes of the last positions read up to two codes further.
    simd::Store(codes.data() + i + kWidth, ~Vec{});
    for (i = 0; i < size; i += kWidth) {
      Vec first = simd::Load<Vec>(codes.data() + i);
      Vec second = simd::Load<Vec>(codes.data() + i + 1);
      Vec third = simd::Load<Vec>(codes.data() + i + 2);
      simd::Store(codes.data() + i, (simd::ShiftWordsLeft<4>(first) & 0xF0) |
                                        (simd::ShiftWordsLeft<2>(second) & 0xFC) | third);
    }
    for (std::size_t k = 0; k < codons; ++k) {
      out[done + k] = letters.byIndex[static_cast<unsigned char>(codes[3 * k])];
    }
    done += codons;
  }
}

// --- With byte shuffles (AVX2): the bases of 32 codons gathered by place -------------------

using Mask32 = signed char __attribute__((vector_size(32)));

/// 96 bytes (32 codons) as two 16-byte lanes of 48 bytes each: `low` holds bytes 0-15 of each
/// lane's 48, `middle` 16-31, `high` 32-47. No shuffle then crosses a lane.
struct CodonBytes {
  simd::Vec32 low, middle, high;
};

[[gnu::always_inline]] inline CodonBytes LoadCodonBytes(const char* p) {
  using simd::Vec32;
  Vec32 x = simd::Load<Vec32>(p), y = simd::Load<Vec32>(p + 32), z = simd::Load<Vec32>(p + 64);
  return {
      __builtin_shufflevector(x, y, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 48, 49,
                              50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63),
      __builtin_shufflevector(x, z, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                              31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47),
      __builtin_shufflevector(y, z, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 48, 49,
                              50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63),
  };
}

/// Where base `place` of codon `i` lies (codon i % 16 of lane i / 16): which of low, middle,
/// high (0, 1, 2) and at which lane position of that vector.
constexpr int SourceVector(int place, int i) { return (3 * (i % 16) + place) / 16; }
constexpr int SourcePosition(int place, int i) { return (3 * (i % 16) + place) % 16 + i / 16 * 16; }

/// Base `place` of each of the 32 codons: the lanes taken from low and middle, then from high.
template <int place, int... i>
[[gnu::always_inline]] inline simd::Vec32 Bases(const CodonBytes& bytes,
                                                std::integer_sequence<int, i...>) {
  simd::Vec32 lowMiddle = __builtin_shufflevector(
      bytes.low, bytes.middle,
      (SourceVector(place, i) == 0   ? SourcePosition(place, i)
       : SourceVector(place, i) == 1 ? 32 + SourcePosition(place, i)
                                     : -1)...);
  return __builtin_shufflevector(
      lowMiddle, bytes.high, (SourceVector(place, i) == 2 ? 32 + SourcePosition(place, i) : i)...);
}

/// The amino acids by the code of the first base (one table each), then of the second and third
/// (second << 2 | third within a table): the codon indexes 16 * first to 16 * first + 15.
struct AminoAcidTables {
  simd::Vec16 byFirst[4];
};

[[gnu::always_inline]] inline AminoAcidTables LoadAminoAcidTables(const CodonLetters& letters) {
  AminoAcidTables tables;
  std::memcpy(tables.byFirst, letters.byIndex.data(), sizeof tables.byFirst);
  return tables;
}

/// The amino acids of the 32 codons from `p` on.
[[gnu::always_inline]] inline simd::Vec32 TranslateBlock(const char* p,
                                                    const AminoAcidTables& tables) {
  using simd::Vec32;
  const CodonBytes bytes = LoadCodonBytes(p);
  constexpr auto kCodons = std::make_integer_sequence<int, 32>();
  Vec32 first = Bases<0>(bytes, kCodons), second = Bases<1>(bytes, kCodons),
        third = Bases<2>(bytes, kCodons);
  Mask32 isCodon = IsBase(first) & IsBase(second) & IsBase(third);
  Vec32 entries =
      (simd::ShiftWordsLeft<1>(second) & 0x0C) | (simd::ShiftWordsRight<1>(third) & 0x03);
  // The two bits of the first base's code, each moved to the top of its byte.
  Mask32 firstHigh = Mask32(simd::ShiftWordsLeft<5>(first)) < 0;
  Mask32 firstLow = Mask32(simd::ShiftWordsLeft<6>(first)) < 0;
  Vec32 ac = firstLow ? simd::LookUp16(tables.byFirst[1], entries)
                      : simd::LookUp16(tables.byFirst[0], entries);
  Vec32 tg = firstLow ? simd::LookUp16(tables.byFirst[3], entries)
                      : simd::LookUp16(tables.byFirst[2], entries);
  return isCodon ? (firstHigh ? tg : ac) : simd::Splat<Vec32>('X');
}

[[gnu::always_inline]] inline void TranslateByPlaces(const char* bytes, std::size_t count,
                                                     const CodonLetters& letters, char* out) {
  const AminoAcidTables tables = LoadAminoAcidTables(letters);
  std::size_t done = 0;
  for (; count - done >= 32; done += 32) {
    simd::Store(out + done, TranslateBlock(bytes + 3 * done, tables));
  }
  if (done == count) return;
  char padded[96] = {};
  std::memcpy(padded, bytes + 3 * done, 3 * (count - done));
  const simd::Vec32 rest = TranslateBlock(padded, tables);
  std::memcpy(out + done, &rest, count - done);
}

}  // namespace mirelta::kernels
