// Scans of large texts for line breaks and single bytes, 16 bytes at a time (SSE2, which every
// x86-64 has, with the sequence kernels' vector helpers; a plain loop elsewhere). The editor
// runs them over whole chromosomes when a text is replaced or loaded, so they must keep up with
// memory.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include "base/simd.h"
#endif

namespace mirelta::scan {

inline constexpr std::size_t kNotFound = std::string_view::npos;

struct LineBreakCounts {
  std::size_t pairs = 0;   // CR immediately followed by LF
  std::size_t loneCr = 0;  // CR not followed by LF
  std::size_t loneLf = 0;  // LF not preceded by CR
  std::size_t nuls = 0;    // NUL bytes, counted in the same pass
};

#if defined(__SSE2__)

namespace detail {

using simd::BitMask;
using Vec = simd::Vec16;

/// Adds the byte lanes of `counts` (each at most 255) into a 64-bit total.
inline std::size_t Sum(Vec counts) {
  const __m128i sums = _mm_sad_epu8(reinterpret_cast<__m128i>(counts), _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

/// Lane i holds lane i - 1 of `current`, lane 0 the last lane of `previous`. Two byte shifts:
/// GCC makes a constant two-vector shuffle of SSE2 lanes one byte at a time.
inline Vec ShiftInLast(Vec previous, Vec current) {
  const __m128i shifted = _mm_slli_si128(reinterpret_cast<__m128i>(current), 1);
  const __m128i carried = _mm_srli_si128(reinterpret_cast<__m128i>(previous), 15);
  return reinterpret_cast<Vec>(_mm_or_si128(shifted, carried));
}

}  // namespace detail

/// How many bytes of `text` equal `byte`.
inline std::size_t CountByte(std::string_view text, char byte) {
  using namespace detail;
  const char* at = text.data();
  std::size_t left = text.size();
  std::size_t total = 0;
  const Vec wanted = simd::Splat<Vec>(static_cast<unsigned char>(byte));
  while (left >= 16) {
    // Byte lanes count up to 255 blocks before they are summed; a true comparison is all ones,
    // so subtracting it adds one.
    std::size_t blocks = std::min<std::size_t>(left / 16, 255);
    Vec counts{};
    for (std::size_t i = 0; i < blocks; ++i, at += 16) {
      counts -= Vec(simd::Load<Vec>(at) == wanted);
    }
    total += Sum(counts);
    left -= blocks * 16;
  }
  for (; left > 0; --left, ++at) total += *at == byte;
  return total;
}

/// Counts the CR LF pairs, the CRs and LFs that stand alone, and the NULs.
inline LineBreakCounts CountLineBreaks(std::string_view text) {
  using namespace detail;
  const char* at = text.data();
  std::size_t left = text.size();
  std::size_t crs = 0, lfs = 0, pairs = 0, nuls = 0;
  Vec previousCr{};
  while (left >= 16) {
    std::size_t blocks = std::min<std::size_t>(left / 16, 255);
    Vec crCounts{}, lfCounts{}, pairCounts{}, nulCounts{};
    for (std::size_t i = 0; i < blocks; ++i, at += 16) {
      const Vec bytes = simd::Load<Vec>(at);
      const Vec isCr = Vec(bytes == '\r');
      const Vec isLf = Vec(bytes == '\n');
      // Lane i holds whether byte i - 1 is a CR (lane 0 looks at the previous block).
      const Vec crBefore = ShiftInLast(previousCr, isCr);
      crCounts -= isCr;
      lfCounts -= isLf;
      pairCounts -= isLf & crBefore;
      nulCounts -= Vec(bytes == 0);
      previousCr = isCr;
    }
    crs += Sum(crCounts);
    lfs += Sum(lfCounts);
    pairs += Sum(pairCounts);
    nuls += Sum(nulCounts);
    left -= blocks * 16;
  }
  bool crBefore = text.size() > left && at[-1] == '\r';
  for (; left > 0; --left, ++at) {
    crs += *at == '\r';
    lfs += *at == '\n';
    pairs += *at == '\n' && crBefore;
    nuls += *at == '\0';
    crBefore = *at == '\r';
  }
  return {pairs, crs - pairs, lfs - pairs, nuls};
}

/// The index of the first CR or LF at or after `from`, or kNotFound.
inline std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  using namespace detail;
  std::size_t at = from;
  for (; at + 16 <= text.size(); at += 16) {
    const Vec bytes = simd::Load<Vec>(text.data() + at);
    std::uint32_t found = BitMask(Vec((bytes == '\r') | (bytes == '\n')));
    if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found));
  }
  for (; at < text.size(); ++at) {
    if (text[at] == '\r' || text[at] == '\n') return at;
  }
  return kNotFound;
}

/// The index of the last CR or LF before `end`, or kNotFound.
inline std::size_t FindLastLineBreak(std::string_view text, std::size_t end) {
  using namespace detail;
  std::size_t at = end;
  for (; at >= 16; at -= 16) {
    const Vec bytes = simd::Load<Vec>(text.data() + at - 16);
    std::uint32_t found = BitMask(Vec((bytes == '\r') | (bytes == '\n')));
    if (found != 0) return at - 16 + static_cast<std::size_t>(std::bit_width(found) - 1);
  }
  while (at > 0) {
    --at;
    if (text[at] == '\r' || text[at] == '\n') return at;
  }
  return kNotFound;
}

/// Calls visit(index) for every byte of `text` that equals `byte`, in order.
template <class Visit>
void ForEachByte(std::string_view text, char byte, Visit&& visit) {
  using namespace detail;
  const Vec wanted = simd::Splat<Vec>(static_cast<unsigned char>(byte));
  std::size_t at = 0;
  for (; at + 16 <= text.size(); at += 16) {
    std::uint32_t found = BitMask(Vec(simd::Load<Vec>(text.data() + at) == wanted));
    while (found != 0) {
      visit(at + static_cast<std::size_t>(std::countr_zero(found)));
      found &= found - 1;
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] == byte) visit(at);
  }
}

#else  // no SSE2: plain loops

inline std::size_t CountByte(std::string_view text, char byte) {
  std::size_t total = 0;
  for (char c : text) total += c == byte;
  return total;
}

inline LineBreakCounts CountLineBreaks(std::string_view text) {
  std::size_t crs = 0, lfs = 0, pairs = 0, nuls = 0;
  bool crBefore = false;
  for (char c : text) {
    crs += c == '\r';
    lfs += c == '\n';
    pairs += c == '\n' && crBefore;
    nuls += c == '\0';
    crBefore = c == '\r';
  }
  return {pairs, crs - pairs, lfs - pairs, nuls};
}

inline std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == '\r' || text[at] == '\n') return at;
  }
  return kNotFound;
}

inline std::size_t FindLastLineBreak(std::string_view text, std::size_t end) {
  for (std::size_t at = end; at > 0; --at) {
    if (text[at - 1] == '\r' || text[at - 1] == '\n') return at - 1;
  }
  return kNotFound;
}

template <class Visit>
void ForEachByte(std::string_view text, char byte, Visit&& visit) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == byte) visit(at);
  }
}

#endif

/// The index of the first `byte` at or after `from`, or kNotFound.
inline std::size_t FindByte(std::string_view text, char byte, std::size_t from = 0) {
  if (from >= text.size()) return kNotFound;
  const void* found =
      std::memchr(text.data() + from, static_cast<unsigned char>(byte), text.size() - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
               : kNotFound;
}

}  // namespace mirelta::scan
