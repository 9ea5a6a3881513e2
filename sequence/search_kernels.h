// The kernels of the text search, the degenerate search and the open-reading-frame search.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/simd.h"
#include "sequence/degenerate_pattern.h"
#include "sequence/orf_scan.h"
#include "sequence/pattern_matcher.h"
#include "sequence/sequence.h"

namespace mirelta::kernels {

/// A pattern's four probes as vectors, tested together across a block of positions. Unused
/// probe slots repeat the first probe, so every block tests exactly four.
template <class Vec>
struct ProbeVectors {
  [[gnu::always_inline]] explicit ProbeVectors(const PatternMatcher& matcher) {
    const auto& probes = matcher.probes();
    for (std::size_t i = 0; i < 4; ++i) {
      const Probe& probe = probes[i < probes.size() ? i : 0];
      offsets[i] = probe.offset;
      folds[i] = simd::Splat<Vec>(probe.byte.fold);
      foldeds[i] = simd::Splat<Vec>(probe.byte.folded);
    }
  }

  /// Bit i set where every probe matches for the start block + i.
  [[gnu::always_inline]] std::uint32_t Candidates(const unsigned char* block) const {
    const char* bytes = reinterpret_cast<const char*>(block);
    const Vec hits = ((simd::Load<Vec>(bytes + offsets[0]) | folds[0]) == foldeds[0]) &
                     ((simd::Load<Vec>(bytes + offsets[1]) | folds[1]) == foldeds[1]) &
                     ((simd::Load<Vec>(bytes + offsets[2]) | folds[2]) == foldeds[2]) &
                     ((simd::Load<Vec>(bytes + offsets[3]) | folds[3]) == foldeds[3]);
    return simd::BitMask(hits);
  }

  std::array<std::size_t, 4> offsets{};
  std::array<Vec, 4> folds{}, foldeds{};
};

/// The first 0-based start in [first, last] where the pattern matches, or none.
template <class Vec>
[[gnu::always_inline]] inline std::optional<std::size_t> ScanPattern(
    const unsigned char* text, std::size_t first, std::size_t last, const PatternMatcher& matcher) {
  constexpr std::size_t kWidth = sizeof(Vec);
  const ProbeVectors<Vec> probes(matcher);
  std::size_t start = first;
  for (; start + kWidth - 1 <= last; start += kWidth) {
    for (std::uint32_t candidates = probes.Candidates(text + start); candidates != 0;
         candidates &= candidates - 1) {
      std::size_t candidate = start + __builtin_ctz(candidates);
      if (matcher.MatchesAt(text + candidate)) return candidate;
    }
  }
  for (; start <= last; ++start) {
    if (matcher.MatchesAt(text + start)) return start;
  }
  return std::nullopt;
}

/// The last 0-based start in [first, last] where the pattern matches, or none: ScanPattern
/// from the other end, blocks taken downwards and each block's candidates from its highest.
template <class Vec>
[[gnu::always_inline]] inline std::optional<std::size_t> ScanPatternLast(
    const unsigned char* text, std::size_t first, std::size_t last, const PatternMatcher& matcher) {
  constexpr std::size_t kWidth = sizeof(Vec);
  const ProbeVectors<Vec> probes(matcher);
  // Starts (last - kWidth, last] first, then the blocks below while a whole one fits above
  // first; the starts left below are tried one by one.
  std::size_t end = last + 1;  // starts below end are still to try
  for (; end >= first + kWidth; end -= kWidth) {
    for (std::uint32_t candidates = probes.Candidates(text + end - kWidth); candidates != 0;) {
      const int highest = 31 - __builtin_clz(candidates);
      const std::size_t candidate = end - kWidth + static_cast<std::size_t>(highest);
      if (matcher.MatchesAt(text + candidate)) return candidate;
      candidates &= ~(std::uint32_t{1} << highest);
    }
  }
  while (end > first) {
    --end;
    if (matcher.MatchesAt(text + end)) return end;
  }
  return std::nullopt;
}

/// ScanDegenerate's vector blocks, each through kProbes probes of kTests base tests, from
/// `start` while a whole block fits before `last`; returns the match, or where the blocks
/// stopped.
template <class Vec, std::size_t kProbes, std::size_t kTests>
[[gnu::always_inline]] inline std::size_t ScanDegenerateBlocks(const unsigned char* text,
                                                               std::size_t start,
                                                               std::size_t last,
                                                               const DegeneratePattern& pattern,
                                                               bool& found) {
  constexpr std::size_t kWidth = sizeof(Vec);
  const auto& probes = pattern.probes();
  // Unused probe slots repeat the first probe.
  std::array<std::size_t, kProbes> offsets{};
  std::array<std::array<Vec, kTests>, kProbes> folds{}, foldeds{};
  for (std::size_t i = 0; i < kProbes; ++i) {
    const DegenerateProbe& probe = probes[i < probes.size() ? i : 0];
    offsets[i] = probe.offset;
    for (std::size_t j = 0; j < kTests; ++j) {
      folds[i][j] = simd::Splat<Vec>(probe.tests[j].fold);
      foldeds[i][j] = simd::Splat<Vec>(probe.tests[j].folded);
    }
  }
  for (; start + kWidth - 1 <= last; start += kWidth) {
    const char* block = reinterpret_cast<const char*>(text + start);
    Vec hits = ~Vec{};
    for (std::size_t i = 0; i < kProbes; ++i) {
      const Vec bytes = simd::Load<Vec>(block + offsets[i]);
      Vec passes{};
      for (std::size_t j = 0; j < kTests; ++j) {
        passes |= reinterpret_cast<Vec>((bytes | folds[i][j]) == foldeds[i][j]);
      }
      hits &= passes;
    }
    for (std::uint32_t candidates = simd::BitMask(hits); candidates != 0;
         candidates &= candidates - 1) {
      const std::size_t candidate = start + __builtin_ctz(candidates);
      if (pattern.MatchesAt(text + candidate)) {
        found = true;
        return candidate;
      }
    }
  }
  return start;
}

/// ScanDegenerateBlocks with as many probes and tests as the pattern's probes need: four or
/// eight probes, one to three tests (single bases need one compare each, as the exact scan).
template <class Vec, std::size_t kProbes>
[[gnu::always_inline]] inline std::size_t ScanDegenerateBlocksOf(const unsigned char* text,
                                                                 std::size_t start,
                                                                 std::size_t last,
                                                                 const DegeneratePattern& pattern,
                                                                 bool& found) {
  std::size_t tests = 0;
  for (const DegenerateProbe& probe : pattern.probes()) tests = std::max(tests, probe.count);
  switch (tests) {
    case 1: return ScanDegenerateBlocks<Vec, kProbes, 1>(text, start, last, pattern, found);
    case 2: return ScanDegenerateBlocks<Vec, kProbes, 2>(text, start, last, pattern, found);
    default: return ScanDegenerateBlocks<Vec, kProbes, 3>(text, start, last, pattern, found);
  }
}

/// The first 0-based start in [first, last] where the degenerate pattern matches, or none. Each
/// probe tests a vector of positions at once: the byte passes one of its bases' tests; the
/// positions that pass every probe are verified one by one, as are the last few positions.
template <class Vec>
[[gnu::always_inline]] inline std::optional<std::size_t> ScanDegenerate(
    const unsigned char* text, std::size_t first, std::size_t last,
    const DegeneratePattern& pattern) {
  std::size_t start = first;
  bool found = false;
  if (pattern.probes().size() > 4) {
    start = ScanDegenerateBlocksOf<Vec, DegeneratePattern::kMaxProbes>(text, start, last, pattern, found);
  } else if (!pattern.probes().empty()) {
    start = ScanDegenerateBlocksOf<Vec, 4>(text, start, last, pattern, found);
  }
  if (found) return start;
  for (; start <= last; ++start) {
    if (pattern.MatchesAt(text + start)) return start;
  }
  return std::nullopt;
}

inline constexpr unsigned char kCaseBit = 0x20;

inline bool IsCodon(const unsigned char* p, char first, char second, char third) {
  return (p[0] & ~kCaseBit) == first && (p[1] & ~kCaseBit) == second &&
         (p[2] & ~kCaseBit) == third;
}

/// Masks for the `count` positions from `p` on, reading only the `available` bytes from `p`
/// on (a codon that does not fit is no codon).
inline CodonMasks CodonMasksScalar(const unsigned char* p, std::size_t count,
                                   std::size_t available) {
  CodonMasks masks;
  for (std::size_t i = 0; i < count && i + 3 <= available; ++i) {
    const unsigned char* codon = p + i;
    if (IsCodon(codon, 'A', 'T', 'G')) masks.starts |= std::uint64_t{1} << i;
    if (IsCodon(codon, 'T', 'G', 'A') || IsCodon(codon, 'T', 'A', 'A') ||
        IsCodon(codon, 'T', 'A', 'G'))
      masks.stops |= std::uint64_t{1} << i;
  }
  return masks;
}

/// The bytes from `p` on with bit 5 cleared. A function of its own, not a lambda: a lambda is
/// compiled for the baseline instruction set, and one that returns an AVX2 vector to an AVX2
/// kernel is called with the wrong ABI wherever the compiler does not inline it.
template <class Vec>
[[gnu::always_inline]] inline Vec LoadUpper(const unsigned char* p) {
  return simd::Load<Vec>(reinterpret_cast<const char*>(p)) &
         simd::Splat<Vec>(static_cast<unsigned char>(~kCaseBit));
}

/// Masks for 64 positions from `p` on; 66 bytes must be readable. Upper-casing by clearing
/// bit 5 maps exactly a-z onto A-Z among the letters compared here. Stop codons are looked for
/// only when they can matter: a frame waits for one, or the block holds a start codon.
template <class Vec>
[[gnu::always_inline]] inline CodonMasks CodonMasksVector(const unsigned char* p,
                                                          bool waitingForStop) {
  constexpr std::size_t kWidth = sizeof(Vec);
  CodonMasks masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    Vec first = LoadUpper<Vec>(p + i), second = LoadUpper<Vec>(p + i + 1),
        third = LoadUpper<Vec>(p + i + 2);
    Vec start = (first == 'A') & (second == 'T') & (third == 'G');
    masks.starts |= std::uint64_t{simd::BitMask(start)} << i;
  }
  if (!waitingForStop && !masks.starts) return masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    Vec first = LoadUpper<Vec>(p + i), second = LoadUpper<Vec>(p + i + 1),
        third = LoadUpper<Vec>(p + i + 2);
    Vec secondA = second == 'A', thirdA = third == 'A';
    Vec stop =
        (first == 'T') & (((second == 'G') & thirdA) | (secondA & (thirdA | (third == 'G'))));
    masks.stops |= std::uint64_t{simd::BitMask(stop)} << i;
  }
  return masks;
}

/// Takes the codons that start at 0-based positions [first, end) of a text into `scan`, from a
/// window that holds the text's `size` bytes from position `origin` on, up to at least end + 2
/// or the end of the text (origin <= first <= end <= origin + size): vector blocks of 64
/// positions while 66 bytes remain, then the rest byte by byte. True once the result is known.
template <class Vec>
[[gnu::always_inline]] inline bool ScanOrfWindow(const unsigned char* window, std::size_t origin,
                                                 std::size_t size, std::size_t first,
                                                 std::size_t end, OrfScan& scan) {
  // The state is worked on in a copy of its own, which the bytes read cannot alias, so that it
  // stays in registers.
  OrfScan state = scan;
  const std::size_t last = end - origin;
  // Vector blocks while the 2 bytes after a block's 64 positions can be read.
  const std::size_t vectorLast = std::min(last, size - std::min<std::size_t>(size, 2));
  std::size_t at = first - origin;
  for (; at + 64 <= vectorLast; at += 64) {
    if (state.Take(origin + at, CodonMasksVector<Vec>(window + at, state.WaitingForStop()))) {
      scan = state;
      return true;
    }
  }
  for (; at < last; at += 64) {
    const CodonMasks masks = CodonMasksScalar(window + at, std::min<std::size_t>(64, last - at),
                                              size - at);
    if (state.Take(origin + at, masks)) {
      scan = state;
      return true;
    }
  }
  scan = state;
  return false;
}

/// The line-break bytes (CR and LF) among the 64 bytes from `p` on.
template <class Vec>
[[gnu::always_inline]] inline std::uint64_t BreakMaskVector(const unsigned char* p) {
  constexpr std::size_t kWidth = sizeof(Vec);
  std::uint64_t breaks = 0;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    const Vec bytes = simd::Load<Vec>(reinterpret_cast<const char*>(p + i));
    breaks |= std::uint64_t{simd::BitMask((bytes == '\r') | (bytes == '\n'))} << i;
  }
  return breaks;
}

[[gnu::always_inline]] inline bool IsBreakByte(unsigned char byte) {
  return byte == '\r' || byte == '\n';
}

/// Takes the codons of a block of positions into `scan` where the text is widened by 2 bytes
/// after each of `runEnds` (the last byte of a run of line breaks): the block's bit i counts at
/// base + i + shift, shift growing by 2 after each run end; bits that would count before
/// `least` are left out. True once the result is known.
[[gnu::always_inline]] inline bool TakeWidened(std::size_t base, CodonMasks masks,
                                               std::uint64_t runEnds, std::size_t least,
                                               std::size_t& shift, OrfScan& scan) {
  while (true) {
    // The block's bits up to and including the next run end.
    const std::uint64_t part = runEnds ? ((runEnds & -runEnds) << 1) - 1 : ~std::uint64_t{0};
    CodonMasks taken{masks.starts & part, masks.stops & part};
    const std::size_t at = base + shift;
    if (at < least) {
      const std::size_t skipped = least - at;
      const std::uint64_t kept = skipped >= 64 ? 0 : ~std::uint64_t{0} << skipped;
      taken.starts &= kept;
      taken.stops &= kept;
    }
    if ((taken.starts | taken.stops) != 0 && scan.Take(at, taken)) return true;
    if (!runEnds) return false;
    masks.starts &= ~part;
    masks.stops &= ~part;
    runEnds &= runEnds - 1;
    shift += 2;
  }
}

/// Bit i of `bits` as bit 63 - i.
[[gnu::always_inline]] inline std::uint64_t ReverseBits(std::uint64_t bits) {
  bits = __builtin_bswap64(bits);
  bits = ((bits >> 4) & 0x0F0F0F0F0F0F0F0F) | ((bits & 0x0F0F0F0F0F0F0F0F) << 4);
  bits = ((bits >> 2) & 0x3333333333333333) | ((bits & 0x3333333333333333) << 2);
  return ((bits >> 1) & 0x5555555555555555) | ((bits & 0x5555555555555555) << 1);
}

/// The start and stop codons of a reading of a text backwards (complemented too, for a reverse
/// complement), each as the text holds it from its first byte on: ATG read backwards is GTA.
struct TurnedCodons {
  char start[3];
  char stops[3][3];
};
inline constexpr TurnedCodons kReversedCodons{{'G', 'T', 'A'},
                                              {{'A', 'A', 'T'}, {'G', 'A', 'T'}, {'A', 'G', 'T'}}};
inline constexpr TurnedCodons kReverseComplementedCodons{
    {'C', 'A', 'T'}, {{'T', 'T', 'A'}, {'C', 'T', 'A'}, {'T', 'C', 'A'}}};

/// Whether the codons that start at p + 0, 1, ... (a vector of them) are `codon` (upper case),
/// letters of either case.
template <class Vec>
[[gnu::always_inline]] inline Vec IsCodonVector(const unsigned char* p, const char (&codon)[3]) {
  Vec is = simd::Splat<Vec>(0xFF);
  for (int k = 0; k < 3; ++k) {
    is &= Vec(LoadUpper<Vec>(p + k) == static_cast<unsigned char>(codon[k]));
  }
  return is;
}

/// CodonMasksVector by the codons of `codons`, in the text's order: bit i for the codon that
/// starts at p + i.
template <class Vec, const TurnedCodons& codons>
[[gnu::always_inline]] inline CodonMasks TurnedCodonMasksVector(const unsigned char* p,
                                                                bool waitingForStop) {
  constexpr std::size_t kWidth = sizeof(Vec);
  CodonMasks masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    masks.starts |= std::uint64_t{simd::BitMask(IsCodonVector<Vec>(p + i, codons.start))} << i;
  }
  if (!waitingForStop && !masks.starts) return masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    const Vec stop = IsCodonVector<Vec>(p + i, codons.stops[0]) |
                     IsCodonVector<Vec>(p + i, codons.stops[1]) |
                     IsCodonVector<Vec>(p + i, codons.stops[2]);
    masks.stops |= std::uint64_t{simd::BitMask(stop)} << i;
  }
  return masks;
}

/// ScanOrfWindow over the reading of a text backwards (complemented too when kComplement), as
/// an editor holds the reversal of a text in lines: each reversed CR LF pair makes a run of line
/// breaks one pair longer. `text` holds the bytes that the reading's positions [origin, origin
/// + size) read, last first: position origin + i reads text[size - 1 - i]. The codon at the
/// reading's position q is taken at q + shift, `shift` growing by 2 after each run of line
/// breaks (CR and LF bytes) and carried from one window to the next; codons that would be taken
/// before `least` are left out. The window reaches at least 2 bytes past end, or to the end of
/// the reading. True once the result is known.
template <class Vec, bool kComplement>
[[gnu::always_inline]] inline bool ScanOrfTurnedWith(const unsigned char* text,
                                                     std::size_t origin, std::size_t size,
                                                     std::size_t first, std::size_t end,
                                                     std::size_t least, std::size_t& shift,
                                                     OrfScan& scan) {
  static constexpr const TurnedCodons& kCodons =
      kComplement ? kReverseComplementedCodons : kReversedCodons;
  OrfScan state = scan;
  std::size_t widened = shift;
  const std::size_t last = end - origin;
  // Vector blocks while the 2 bytes after a block's 64 positions can be read.
  const std::size_t vectorLast = std::min(last, size - std::min<std::size_t>(size, 2));
  std::size_t at = first - origin;
  bool known = false;
  for (; !known && at + 64 <= vectorLast; at += 64) {
    // Positions at ... at + 63 read the text from p + 65 down to p + 2, and their codons start
    // at p + 63 down to p; position at + 64 reads p[1].
    const unsigned char* p = text + (size - 66 - at);
    const std::uint64_t breaks = ReverseBits(BreakMaskVector<Vec>(p + 2));
    const std::uint64_t next = IsBreakByte(p[1]) ? std::uint64_t{1} << 63 : 0;
    const std::uint64_t runEnds = breaks & ~((breaks >> 1) | next);
    const CodonMasks turned = TurnedCodonMasksVector<Vec, kCodons>(p, state.WaitingForStop());
    if ((turned.starts | turned.stops) == 0) {
      widened += 2 * static_cast<std::size_t>(__builtin_popcountll(runEnds));
      continue;
    }
    const CodonMasks masks{ReverseBits(turned.starts), ReverseBits(turned.stops)};
    known = TakeWidened(origin + at, masks, runEnds, least, widened, state);
  }
  for (; !known && at < last; at += 64) {
    // The rest as read, into room of its own.
    const std::size_t count = std::min<std::size_t>(64, last - at);
    const std::size_t available = std::min<std::size_t>(66, size - at);
    unsigned char read[66];
    for (std::size_t i = 0; i < available; ++i) {
      unsigned char byte = text[size - 1 - at - i];
      if constexpr (kComplement) {
        const unsigned char upper = byte & ~kCaseBit;
        if (upper == 'A' || upper == 'T') byte ^= 'A' ^ 'T';
        if (upper == 'C' || upper == 'G') byte ^= 'C' ^ 'G';
      }
      read[i] = byte;
    }
    const CodonMasks masks = CodonMasksScalar(read, count, available);
    std::uint64_t runEnds = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (IsBreakByte(read[i]) && (i + 1 >= available || !IsBreakByte(read[i + 1]))) {
        runEnds |= std::uint64_t{1} << i;
      }
    }
    known = TakeWidened(origin + at, masks, runEnds, least, widened, state);
  }
  scan = state;
  shift = widened;
  return known;
}

template <class Vec>
[[gnu::always_inline]] inline bool ScanOrfTurned(const unsigned char* text, std::size_t origin,
                                                 std::size_t size, std::size_t first,
                                                 std::size_t end, std::size_t least,
                                                 std::size_t& shift, bool complement,
                                                 OrfScan& scan) {
  return complement
             ? ScanOrfTurnedWith<Vec, true>(text, origin, size, first, end, least, shift, scan)
             : ScanOrfTurnedWith<Vec, false>(text, origin, size, first, end, least, shift, scan);
}

// --- The same scan by other start and stop codons (a genetic code's), given as sets ---------

/// The code of each byte as a base of a codon index (A 0, C 1, T 2, G 3, either case); 4 for
/// any other byte, U included.
inline constexpr std::array<unsigned char, 256> kOrfBaseCodes = [] {
  std::array<unsigned char, 256> codes{};
  codes.fill(4);
  constexpr char kBases[] = "ACTG";
  for (unsigned char code = 0; code < 4; ++code) {
    codes[static_cast<unsigned char>(kBases[code])] = code;
    codes[static_cast<unsigned char>(kBases[code] | kCaseBit)] = code;
  }
  return codes;
}();

/// Masks for the `count` positions from `p` on, reading only the `available` bytes from `p` on,
/// each codon looked up in the sets.
inline CodonMasks CodonMasksBySetsScalar(const unsigned char* p, std::size_t count,
                                         std::size_t available, const OrfCodons& codons) {
  CodonMasks masks;
  const std::size_t positions = std::min(count, available >= 2 ? available - 2 : 0);
  for (std::size_t i = 0; i < positions; ++i) {
    const unsigned first = kOrfBaseCodes[p[i]], second = kOrfBaseCodes[p[i + 1]],
                   third = kOrfBaseCodes[p[i + 2]];
    if ((first | second | third) & 4) continue;
    const unsigned index = first << 4 | second << 2 | third;
    masks.starts |= (codons.starts >> index & 1) << i;
    masks.stops |= (codons.stops >> index & 1) << i;
  }
  return masks;
}

/// The code of each of the W bytes from `p` on as a base of a codon index (A 0, C 1, T 2, G 3);
/// all bits set where it is no base letter.
template <class Vec>
[[gnu::always_inline]] inline Vec BaseCodes(const unsigned char* p) {
  const Vec bytes = simd::Load<Vec>(reinterpret_cast<const char*>(p));
  const Vec upper = bytes & static_cast<unsigned char>(~kCaseBit);
  // A and C differ in bit 1, and the case bit is left out of each test.
  const Vec isBase = Vec(((bytes & 0xDD) == 'A') | (upper == 'G') | (upper == 'T'));
  return (simd::ShiftWordsRight<1>(bytes) & 3) | ~isBase;
}

/// The codon index of each of the W positions from `p` on (W + 2 bytes are read); 0x80 or more
/// where a byte of the codon is no base letter (U included), which no codon of a set equals.
template <class Vec>
[[gnu::always_inline]] inline Vec CodonIndexes(const unsigned char* p) {
  // Helpers, not lambdas, for the reason LoadUpper gives.
  return (simd::ShiftWordsLeft<4>(BaseCodes<Vec>(p)) & 0xF0) |
         (simd::ShiftWordsLeft<2>(BaseCodes<Vec>(p + 1)) & 0xFC) | BaseCodes<Vec>(p + 2);
}

/// A set's codon indexes one by one, for comparing every lane with each.
struct CodonList {
  std::array<unsigned char, 64> indexes;
  int size = 0;

  explicit CodonList(std::uint64_t set) {
    for (; set; set &= set - 1) indexes[size++] = static_cast<unsigned char>(__builtin_ctzll(set));
  }
};

template <class Vec>
[[gnu::always_inline]] inline std::uint64_t Matches(Vec indexes, const CodonList& list) {
  Vec found{};
  for (int k = 0; k < list.size; ++k) found |= Vec(indexes == list.indexes[k]);
  return simd::BitMask(found);
}

/// Masks for 64 positions from `p` on; 66 bytes must be readable. Stop codons are looked for
/// only when they can matter, as in CodonMasksVector.
template <class Vec>
[[gnu::always_inline]] inline CodonMasks CodonMasksBySetsVector(const unsigned char* p,
                                                                const CodonList& starts,
                                                                const CodonList& stops,
                                                                bool waitingForStop) {
  constexpr std::size_t kWidth = sizeof(Vec);
  Vec indexes[64 / kWidth];
  CodonMasks masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    indexes[i / kWidth] = CodonIndexes<Vec>(p + i);
    masks.starts |= Matches(indexes[i / kWidth], starts) << i;
  }
  if (!waitingForStop && !masks.starts) return masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    masks.stops |= Matches(indexes[i / kWidth], stops) << i;
  }
  return masks;
}

/// ScanOrfWindow by the codons of `codons`.
template <class Vec>
[[gnu::always_inline]] inline bool ScanOrfWindowBySets(const unsigned char* window,
                                                       std::size_t origin, std::size_t size,
                                                       std::size_t first, std::size_t end,
                                                       OrfScan& scan, const OrfCodons& codons) {
  const CodonList starts(codons.starts), stops(codons.stops);
  OrfScan state = scan;
  const std::size_t last = end - origin;
  const std::size_t vectorLast = std::min(last, size - std::min<std::size_t>(size, 2));
  std::size_t at = first - origin;
  for (; at + 64 <= vectorLast; at += 64) {
    const CodonMasks masks =
        CodonMasksBySetsVector<Vec>(window + at, starts, stops, state.WaitingForStop());
    if (state.Take(origin + at, masks)) {
      scan = state;
      return true;
    }
  }
  for (; at < last; at += 64) {
    const CodonMasks masks = CodonMasksBySetsScalar(
        window + at, std::min<std::size_t>(64, last - at), size - at, codons);
    if (state.Take(origin + at, masks)) {
      scan = state;
      return true;
    }
  }
  scan = state;
  return false;
}

/// The masks of `blocks` blocks of 64 positions from position 0 of a text of `size` bytes,
/// stop codons always included, written to `out`: vector blocks while 66 bytes remain, then
/// the rest byte by byte (a codon that does not fit is none).
template <class Vec>
[[gnu::always_inline]] inline void CodonMasksOf(const unsigned char* text, std::size_t size,
                                                std::size_t blocks, const OrfCodons& codons,
                                                CodonMasks* out) {
  const bool window = codons == WindowOrfCodons();
  const CodonList starts(codons.starts), stops(codons.stops);
  std::size_t block = 0;
  for (; block < blocks && block * 64 + 66 <= size; ++block) {
    const unsigned char* p = text + block * 64;
    out[block] = window ? CodonMasksVector<Vec>(p, true)
                        : CodonMasksBySetsVector<Vec>(p, starts, stops, true);
  }
  for (; block < blocks; ++block) {
    const std::size_t at = std::min(block * 64, size);
    out[block] = window ? CodonMasksScalar(text + at, 64, size - at)
                        : CodonMasksBySetsScalar(text + at, 64, size - at, codons);
  }
}

}  // namespace mirelta::kernels
