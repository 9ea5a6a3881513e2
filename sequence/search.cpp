// Text search (ignoring the case of ASCII letters) and the open-reading-frame search.
#include <algorithm>
#include <array>
#include <vector>

#include "sequence/sequence.h"
#include "sequence/simd.h"

namespace mirelta {
namespace {

bool IsAsciiLetter(unsigned char byte) { return static_cast<unsigned char>((byte | 0x20) - 'a') < 26; }

// ---- FindPattern ----

/// One byte of the pattern as a test: (text byte | fold) == folded. fold is 0x20 for a letter,
/// which makes A and a equal and touches no other pair; 0 for any other byte, which must match
/// exactly.
struct FoldedByte {
  unsigned char fold;
  unsigned char folded;
};

struct Probe {
  std::size_t offset;
  FoldedByte byte;
};

class PatternMatcher {
 public:
  explicit PatternMatcher(std::string_view pattern) {
    bytes_.reserve(pattern.size());
    for (char c : pattern) {
      unsigned char byte = static_cast<unsigned char>(c);
      unsigned char fold = IsAsciiLetter(byte) ? 0x20 : 0;
      bytes_.push_back({fold, static_cast<unsigned char>(byte | fold)});
    }
    ChooseProbes();
  }

  std::size_t size() const { return bytes_.size(); }
  const std::vector<Probe>& probes() const { return probes_; }

  bool MatchesAt(const unsigned char* text) const {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      if ((text[i] | bytes_[i].fold) != bytes_[i].folded) return false;
    }
    return true;
  }

 private:
  /// Up to four pattern bytes tested together across a vector of positions: the first and
  /// the last, and in between preferably bytes other than the four bases, which are rare in a
  /// sequence; else bytes spread evenly. On random bases four probes leave one candidate
  /// position in 256 to verify.
  void ChooseProbes() {
    const std::size_t n = bytes_.size();
    std::vector<std::size_t> offsets{0};
    if (n > 1) offsets.push_back(n - 1);
    auto add = [&](std::size_t offset) {
      if (offsets.size() < 4 && std::find(offsets.begin(), offsets.end(), offset) == offsets.end())
        offsets.push_back(offset);
    };
    auto isBase = [](FoldedByte byte) {
      return byte.fold && (byte.folded == 'a' || byte.folded == 'c' || byte.folded == 'g' ||
                           byte.folded == 't');
    };
    for (std::size_t offset = 1; offset + 1 < n; ++offset) {
      if (!isBase(bytes_[offset])) add(offset);
    }
    add(n / 3);
    add(2 * n / 3);
    add(n / 2);
    for (std::size_t offset : offsets) probes_.push_back({offset, bytes_[offset]});
  }

  std::vector<FoldedByte> bytes_;
  std::vector<Probe> probes_;
};

/// The first 0-based start in [first, last] where the pattern matches, or none.
template <class Vec>
[[gnu::always_inline]] inline std::optional<std::size_t> ScanPattern(const unsigned char* text,
                                                                      std::size_t first,
                                                                      std::size_t last,
                                                                      const PatternMatcher& matcher) {
  constexpr std::size_t kWidth = sizeof(Vec);
  const auto& probes = matcher.probes();
  std::array<Vec, 4> folds{}, foldeds{};
  for (std::size_t i = 0; i < probes.size(); ++i) {
    folds[i] = simd::Splat<Vec>(probes[i].byte.fold);
    foldeds[i] = simd::Splat<Vec>(probes[i].byte.folded);
  }
  // Unused probe slots repeat the first probe, so every block tests exactly four.
  std::array<std::size_t, 4> offsets{};
  for (std::size_t i = 0; i < 4; ++i) {
    std::size_t probe = i < probes.size() ? i : 0;
    offsets[i] = probes[probe].offset;
    folds[i] = folds[probe];
    foldeds[i] = foldeds[probe];
  }
  std::size_t start = first;
  for (; start + kWidth - 1 <= last; start += kWidth) {
    const char* block = reinterpret_cast<const char*>(text + start);
    Vec hits = ((simd::Load<Vec>(block + offsets[0]) | folds[0]) == foldeds[0]) &
               ((simd::Load<Vec>(block + offsets[1]) | folds[1]) == foldeds[1]) &
               ((simd::Load<Vec>(block + offsets[2]) | folds[2]) == foldeds[2]) &
               ((simd::Load<Vec>(block + offsets[3]) | folds[3]) == foldeds[3]);
    for (std::uint32_t candidates = simd::BitMask(hits); candidates != 0;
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

[[gnu::target("avx2")]] std::optional<std::size_t> ScanPatternAvx2(
    const unsigned char* text, std::size_t first, std::size_t last, const PatternMatcher& matcher) {
  return ScanPattern<simd::Vec32>(text, first, last, matcher);
}

std::optional<std::size_t> ScanPatternSse2(const unsigned char* text, std::size_t first,
                                           std::size_t last, const PatternMatcher& matcher) {
  return ScanPattern<simd::Vec16>(text, first, last, matcher);
}

// ---- FindOrf ----

/// Start and stop codons found in a block of up to 64 positions: bit i stands for the codon
/// that starts at the block's position i.
struct CodonMasks {
  std::uint64_t starts = 0;
  std::uint64_t stops = 0;
};

constexpr unsigned char kCaseBit = 0x20;

bool IsCodon(const unsigned char* p, char first, char second, char third) {
  return (p[0] & ~kCaseBit) == first && (p[1] & ~kCaseBit) == second &&
         (p[2] & ~kCaseBit) == third;
}

/// Masks for the `count` positions from `p` on, reading only the `available` bytes from `p`
/// on (a codon that does not fit is no codon).
CodonMasks CodonMasksScalar(const unsigned char* p, std::size_t count, std::size_t available) {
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

/// Masks for 64 positions from `p` on; 66 bytes must be readable. Upper-casing by clearing
/// bit 5 maps exactly a-z onto A-Z among the letters compared here. Stop codons are looked for
/// only when they can matter: a frame waits for one, or the block holds a start codon.
template <class Vec>
[[gnu::always_inline]] inline CodonMasks CodonMasksVector(const unsigned char* p,
                                                          bool waitingForStop) {
  constexpr std::size_t kWidth = sizeof(Vec);
  const Vec upper = simd::Splat<Vec>(static_cast<unsigned char>(~kCaseBit));
  auto load = [&](std::size_t offset) {
    return simd::Load<Vec>(reinterpret_cast<const char*>(p + offset)) & upper;
  };
  CodonMasks masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    Vec start = (load(i) == 'A') & (load(i + 1) == 'T') & (load(i + 2) == 'G');
    masks.starts |= std::uint64_t{simd::BitMask(start)} << i;
  }
  if (!waitingForStop && !masks.starts) return masks;
  for (std::size_t i = 0; i < 64; i += kWidth) {
    Vec second = load(i + 1), third = load(i + 2);
    Vec secondA = second == 'A', thirdA = third == 'A';
    Vec stop = (load(i) == 'T') & (((second == 'G') & thirdA) | (secondA & (thirdA | (third == 'G'))));
    masks.stops |= std::uint64_t{simd::BitMask(stop)} << i;
  }
  return masks;
}

/// The forward scan of start codons, kept per reading frame (position modulo 3). Only the
/// first start codon of each frame matters: a later one in the same frame has an in-frame stop
/// only if the first has one, and the first has the nearer. The ORF is the frame whose first
/// start codon has a stop codon and comes earliest, which the scan knows once every frame
/// with an earlier start codon has its stop codon or the text ends.
class OrfScan {
 public:
  /// Takes the codons of the block at 0-based position `base`; true once the result is known.
  bool Take(std::size_t base, CodonMasks masks) {
    if (masks.starts) lastStart_ = base + 63 - __builtin_clzll(masks.starts);
    for (int frame = 0; frame < 3; ++frame) {
      Frame& state = frames_[frame];
      if (state.stop) continue;
      std::uint64_t inFrame = FrameMask(base, frame);
      if (!state.start) {
        std::uint64_t starts = masks.starts & inFrame;
        if (!starts) continue;
        state.start = base + __builtin_ctzll(starts);
      }
      // A stop codon counts from three positions after the start codon on.
      std::size_t from = *state.start + 3;
      std::uint64_t stops = masks.stops & inFrame;
      if (from > base) stops &= from - base >= 64 ? 0 : ~std::uint64_t{0} << (from - base);
      if (stops) state.stop = base + __builtin_ctzll(stops);
    }
    return Settled();
  }

  /// Whether a frame holds a start codon that still waits for its stop codon.
  bool WaitingForStop() const {
    for (const Frame& state : frames_) {
      if (state.start && !state.stop) return true;
    }
    return false;
  }

  OrfResult Result() const {
    const Frame* best = Best();
    if (!best) return {std::nullopt, lastStart_ ? std::optional(*lastStart_ + 1) : std::nullopt};
    Orf orf{*best->start + 1, *best->stop + 3 - *best->start};
    return {orf, orf.start};
  }

 private:
  struct Frame {
    std::optional<std::size_t> start;
    std::optional<std::size_t> stop;
  };

  static std::uint64_t FrameMask(std::size_t base, int frame) {
    constexpr std::uint64_t kEveryThird = 0x9249249249249249;  // bits 0, 3, ..., 63
    return kEveryThird << ((frame - base % 3 + 3) % 3);
  }

  const Frame* Best() const {
    const Frame* best = nullptr;
    for (const Frame& state : frames_) {
      if (state.stop && (!best || *state.start < *best->start)) best = &state;
    }
    return best;
  }

  bool Settled() const {
    const Frame* best = Best();
    if (!best) return false;
    for (const Frame& state : frames_) {
      if (state.start && !state.stop && *state.start < *best->start) return false;
    }
    return true;
  }

  std::array<Frame, 3> frames_;
  std::optional<std::size_t> lastStart_;
};

template <class Vec>
[[gnu::always_inline]] inline OrfResult ScanOrf(const unsigned char* text, std::size_t size,
                                                std::size_t first) {
  OrfScan scan;
  std::size_t base = first;
  for (; base + 66 <= size; base += 64) {
    if (scan.Take(base, CodonMasksVector<Vec>(text + base, scan.WaitingForStop()))) {
      return scan.Result();
    }
  }
  for (; base < size; base += 64) {
    if (scan.Take(base, CodonMasksScalar(text + base, 64, size - base))) break;
  }
  return scan.Result();
}

[[gnu::target("avx2")]] OrfResult ScanOrfAvx2(const unsigned char* text, std::size_t size,
                                              std::size_t first) {
  return ScanOrf<simd::Vec32>(text, size, first);
}

OrfResult ScanOrfSse2(const unsigned char* text, std::size_t size, std::size_t first) {
  return ScanOrf<simd::Vec16>(text, size, first);
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::optional<std::size_t> FindPattern(std::string_view text, std::string_view pattern,
                                       std::size_t from) {
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  if (first >= text.size()) return std::nullopt;
  if (pattern.empty()) return first + 1;
  if (pattern.size() > text.size() - first) return std::nullopt;
  const std::size_t last = text.size() - pattern.size();
  PatternMatcher matcher(pattern);
  std::optional<std::size_t> start = simd::HasAvx2()
                                         ? ScanPatternAvx2(Bytes(text), first, last, matcher)
                                         : ScanPatternSse2(Bytes(text), first, last, matcher);
  if (!start) return std::nullopt;
  return *start + 1;
}

OrfResult FindOrf(std::string_view text, std::size_t from) {
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  if (first >= text.size()) return {};
  return simd::HasAvx2() ? ScanOrfAvx2(Bytes(text), text.size(), first)
                         : ScanOrfSse2(Bytes(text), text.size(), first);
}

}  // namespace mirelta
