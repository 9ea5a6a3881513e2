// A pattern of IUPAC nucleotide codes prepared for the degenerate search: each pattern letter
// the set of bases it stands for, each sequence byte one base or none, and the few pattern
// positions that the vector scan tests first.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <string_view>
#include <vector>

namespace mirelta {

/// The bases as bits of a set.
inline constexpr unsigned char kBaseA = 1, kBaseC = 2, kBaseG = 4, kBaseT = 8;

/// The set of bases that an IUPAC nucleotide code stands for, either case (U is T); empty for
/// any other byte.
constexpr unsigned char BasesOfCode(unsigned char code) {
  switch (code | 0x20) {
    case 'a': return kBaseA;
    case 'c': return kBaseC;
    case 'g': return kBaseG;
    case 't': case 'u': return kBaseT;
    case 'r': return kBaseA | kBaseG;
    case 'y': return kBaseC | kBaseT;
    case 's': return kBaseC | kBaseG;
    case 'w': return kBaseA | kBaseT;
    case 'k': return kBaseG | kBaseT;
    case 'm': return kBaseA | kBaseC;
    case 'b': return kBaseC | kBaseG | kBaseT;
    case 'd': return kBaseA | kBaseG | kBaseT;
    case 'h': return kBaseA | kBaseC | kBaseT;
    case 'v': return kBaseA | kBaseC | kBaseG;
    case 'n': return kBaseA | kBaseC | kBaseG | kBaseT;
    default: return 0;
  }
}

/// The base that a sequence byte is: A, C, G, T or U in either case. Any other byte, an N or
/// another code included, is no known base and matches nothing, as in seqkit locate -d.
constexpr unsigned char BaseOfByte(unsigned char byte) {
  const unsigned char folded = byte | 0x20;
  return folded == 'a' || folded == 'c' || folded == 'g' || folded == 't' || folded == 'u'
             ? BasesOfCode(byte)
             : 0;
}

/// One base as a test of a sequence byte: (byte | fold) == folded. fold 0x20 makes A and a
/// equal; for T it is 0x21, which makes T, t, U and u equal and nothing else.
struct BaseTest {
  unsigned char fold;
  unsigned char folded;
};

/// A pattern position that the vector scan tests: a byte passes when it passes one of the
/// tests of its bases; `count` of them are used.
struct DegenerateProbe {
  std::size_t offset;
  std::array<BaseTest, 3> tests;
  std::size_t count;
};

class DegeneratePattern {
 public:
  explicit DegeneratePattern(std::string_view pattern) {
    sets_.reserve(pattern.size());
    for (char c : pattern) sets_.push_back(BasesOfCode(static_cast<unsigned char>(c)));
    ChooseProbes();
  }

  std::size_t size() const { return sets_.size(); }
  /// Up to kMaxProbes; none when no position is narrow enough to be worth a test.
  const std::vector<DegenerateProbe>& probes() const { return probes_; }
  static constexpr std::size_t kMaxProbes = 8;

  bool MatchesAt(const unsigned char* text) const {
    for (std::size_t i = 0; i < sets_.size(); ++i) {
      if ((kBaseOfByte[text[i]] & sets_[i]) == 0) return false;
    }
    return true;
  }

 private:
  static constexpr std::array<unsigned char, 256> kBaseOfByte = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = BaseOfByte(static_cast<unsigned char>(byte));
    return table;
  }();

  /// The narrowest positions first (one base before two or three); an N lets every base
  /// through and is left to MatchesAt. An empty set (a byte that is no code) is the narrowest
  /// of all: it lets nothing through. Probes are added until, on random bases, about one
  /// position in 256 passes them all (four single bases, eight codes of two), or no narrow
  /// position is left.
  void ChooseProbes() {
    static constexpr BaseTest kTests[] = {{0x20, 'a'}, {0x20, 'c'}, {0x20, 'g'}, {0x21, 'u'}};
    std::vector<std::size_t> offsets;
    for (std::size_t offset = 0; offset < sets_.size(); ++offset) {
      if (std::popcount(sets_[offset]) <= 3) offsets.push_back(offset);
    }
    std::stable_sort(offsets.begin(), offsets.end(), [&](std::size_t a, std::size_t b) {
      return std::popcount(sets_[a]) < std::popcount(sets_[b]);
    });
    double passing = 1;
    std::size_t taken = 0;
    while (taken < offsets.size() && taken < kMaxProbes && passing > 1.0 / 256) {
      passing *= std::popcount(sets_[offsets[taken]]) / 4.0;
      ++taken;
    }
    offsets.resize(taken);
    for (std::size_t offset : offsets) {
      // Unused tests want 0, which no byte with 0x20 set equals.
      DegenerateProbe probe{offset, {}, 0};
      probe.tests.fill({0x20, 0});
      for (std::size_t base = 0; base < 4; ++base) {
        if (sets_[offset] & (1 << base)) probe.tests[probe.count++] = kTests[base];
      }
      probes_.push_back(probe);
    }
  }

  std::vector<unsigned char> sets_;
  std::vector<DegenerateProbe> probes_;
};

}  // namespace mirelta
