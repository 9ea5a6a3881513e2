// The cleanup kernel: trims bytes 0-32 from both ends of every line of a piece of text, joins
// the lines and removes every blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/simd.h"
#include "sequence/dispatch.h"

namespace mirelta::kernels {

inline constexpr unsigned char kBlank = ' ';
inline constexpr unsigned char kLastTrimByte = 32;  // bytes 0-32 are trimmed from line ends

inline bool IsTrim(unsigned char byte) { return byte <= kLastTrimByte; }
inline bool IsLineBreak(unsigned char byte) { return byte == '\r' || byte == '\n'; }

// The cleanup sees a line as alternating runs of content bytes (above 32) and of trim bytes
// (0-32). Content is kept whole. A trim run is dropped when it touches either end of the line
// or holds a line break (it ends one line and starts the next); otherwise it lies inside a
// line and keeps every byte but its blanks. So blanks, CR and LF never stay, and only a run
// that holds another control byte (a tab, say) needs to know where it stands.

/// The start of the trim run that holds `p`.
inline const unsigned char* RunStart(const unsigned char* p, const unsigned char* lineBegin) {
  while (p != lineBegin && IsTrim(p[-1])) --p;
  return p;
}

/// Handles the trim run that starts at `begin`: copies what of it stays to `out` and returns
/// where the run ends.
inline const unsigned char* CleanTrimRun(const unsigned char* begin,
                                         const unsigned char* lineBegin,
                                         const unsigned char* lineEnd, char*& out) {
  const unsigned char* end = begin;
  bool hasLineBreak = false;
  while (end != lineEnd && IsTrim(*end)) {
    hasLineBreak |= IsLineBreak(*end);
    ++end;
  }
  if (begin != lineBegin && end != lineEnd && !hasLineBreak) {
    for (const unsigned char* p = begin; p != end; ++p) {
      if (*p != kBlank) *out++ = static_cast<char>(*p);
    }
  }
  return end;
}

/// Copies the content bytes among the first `count` bytes from `p` on, whose trim bytes
/// `trim` marks, with a whole-vector store per content run.
template <class Vec>
[[gnu::always_inline]] inline char* CopyContent(const unsigned char* p, std::uint32_t trim,
                                                unsigned count, char* out) {
  const std::uint64_t stops = trim | ~std::uint64_t{0} << count;
  for (unsigned position = 0;;) {
    std::uint64_t content = ~stops >> position;
    if (content == 0) return out;
    position += __builtin_ctzll(content);
    unsigned length = __builtin_ctzll(stops >> position);
    simd::Store(out, simd::Load<Vec>(reinterpret_cast<const char*>(p + position)));
    out += length;
    position += length;
  }
}

/// Writes the cleaned form of one piece of text (which may hold several lines) to `out` and
/// returns the end of what it wrote; it may write up to kCleanSlack bytes further.
template <class Vec>
[[gnu::always_inline]] inline char* CleanPiece(std::string_view piece, char* out) {
  constexpr unsigned kWidth = sizeof(Vec);
  static_assert(kWidth <= kCleanSlack);
  const auto* begin = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* end = begin + piece.size();
  const unsigned char* p = begin;
  // Two vectors of room: CopyContent reloads from inside the current one.
  while (end - p >= static_cast<std::ptrdiff_t>(2 * kWidth)) {
    Vec bytes = simd::Load<Vec>(reinterpret_cast<const char*>(p));
    std::uint32_t trim = simd::BitMask(Vec(bytes <= kLastTrimByte));
    if (trim == 0) {
      simd::Store(out, bytes);
      out += kWidth;
      p += kWidth;
      continue;
    }
    std::uint32_t mayStay =
        simd::BitMask(Vec((bytes < kBlank) & (bytes != '\r') & (bytes != '\n')));
    unsigned plain = mayStay ? __builtin_ctz(mayStay) : kWidth;
    out = CopyContent<Vec>(p, trim, plain, out);
    if (mayStay) {
      p = CleanTrimRun(RunStart(p + plain, begin), begin, end, out);
    } else {
      p += kWidth;
    }
  }
  while (p != end) {
    if (IsTrim(*p)) {
      p = CleanTrimRun(RunStart(p, begin), begin, end, out);
    } else {
      *out++ = static_cast<char>(*p++);
    }
  }
  return out;
}

/// Copies the bytes above 32 of `piece` to `out` and returns the end of what it wrote (it may
/// write up to kCleanSlack bytes further); nullptr as soon as it meets a byte below 32 other
/// than CR and LF. For a text without such bytes this is the cleanup whatever its lines.
template <class Vec>
[[gnu::always_inline]] inline char* KeepContent(std::string_view piece, char* out) {
  constexpr unsigned kWidth = sizeof(Vec);
  static_assert(kWidth <= kCleanSlack);
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* end = p + piece.size();
  for (; end - p >= static_cast<std::ptrdiff_t>(kWidth); p += kWidth) {
    Vec bytes = simd::Load<Vec>(reinterpret_cast<const char*>(p));
    std::uint32_t trim = simd::BitMask(Vec(bytes <= kLastTrimByte));
    if (trim == 0) {
      simd::Store(out, bytes);
      out += kWidth;
      continue;
    }
    if (simd::BitMask(Vec((bytes < kBlank) & (bytes != '\r') & (bytes != '\n'))) != 0) {
      return nullptr;
    }
    // Content runs: CopyContent stores whole vectors, so it needs a vector of bytes after p.
    if (end - p >= static_cast<std::ptrdiff_t>(2 * kWidth)) {
      out = CopyContent<Vec>(p, trim, kWidth, out);
      continue;
    }
    for (unsigned i = 0; i < kWidth; ++i) {
      if (p[i] > kLastTrimByte) *out++ = static_cast<char>(p[i]);
    }
  }
  for (; p != end; ++p) {
    if (*p > kLastTrimByte) {
      *out++ = static_cast<char>(*p);
    } else if (*p != kBlank && !IsLineBreak(*p)) {
      return nullptr;
    }
  }
  return out;
}

}  // namespace mirelta::kernels
