// Text search (ignoring the case of ASCII letters) and the open-reading-frame search.
#include <algorithm>
#include <array>

#include "sequence/dispatch.h"
#include "sequence/genetic_code.h"
#include "sequence/orf_scan.h"
#include "sequence/pattern_matcher.h"
#include "sequence/sequence.h"

namespace mirelta {
namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

/// The code of each byte as a base of a codon index (A 0, C 1, T 2, G 3, either case); 4 for
/// any other byte, U included.
constexpr std::array<unsigned char, 256> kBaseCodes = [] {
  std::array<unsigned char, 256> codes{};
  codes.fill(4);
  for (const char* base = "ACTG"; *base; ++base) {
    const auto code = static_cast<unsigned char>(base - "ACTG");
    codes[static_cast<unsigned char>(*base)] = code;
    codes[static_cast<unsigned char>(*base | 0x20)] = code;
  }
  return codes;
}();

/// The start and stop codons among the `count` positions from `p` on, reading only the
/// `available` bytes from `p` on, by looking each codon up in the sets.
CodonMasks CodonMasksBySets(const unsigned char* p, std::size_t count, std::size_t available,
                            const OrfCodons& codons) {
  CodonMasks masks;
  const std::size_t positions = std::min(count, available >= 2 ? available - 2 : 0);
  for (std::size_t i = 0; i < positions; ++i) {
    const unsigned first = kBaseCodes[p[i]], second = kBaseCodes[p[i + 1]],
                   third = kBaseCodes[p[i + 2]];
    if ((first | second | third) & 4) continue;
    const unsigned index = first << 4 | second << 2 | third;
    masks.starts |= (codons.starts >> index & 1) << i;
    masks.stops |= (codons.stops >> index & 1) << i;
  }
  return masks;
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
  std::optional<std::size_t> start = ActiveKernels().scanPattern(Bytes(text), first, last, matcher);
  if (!start) return std::nullopt;
  return *start + 1;
}

std::optional<std::size_t> FindLastPattern(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return std::nullopt;
  if (pattern.empty()) return text.size() + 1;
  PatternMatcher matcher(pattern);
  std::optional<std::size_t> start = ActiveKernels().scanPatternLast(
      Bytes(text), 0, text.size() - pattern.size(), matcher);
  if (!start) return std::nullopt;
  return *start + 1;
}

OrfResult FindOrf(std::string_view text, std::size_t from) {
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  if (first >= text.size()) return {};
  OrfScan scan;
  ScanOrfWindow(text, 0, first, text.size(), scan);
  return scan.Result();
}

OrfCodons WindowOrfCodons() {
  const auto bit = [](std::string_view codon) { return std::uint64_t{1} << CodonIndex(codon); };
  return {bit("ATG"), bit("TAA") | bit("TAG") | bit("TGA")};
}

OrfResult FindOrf(std::string_view text, std::size_t from, const OrfCodons& codons) {
  if (codons == WindowOrfCodons()) return FindOrf(text, from);
  // Other codes are read a codon at a time through their sets, 64 positions a block.
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  OrfScan scan;
  for (std::size_t base = first; base < text.size(); base += 64) {
    const std::size_t rest = text.size() - base;
    if (scan.Take(base, CodonMasksBySets(Bytes(text) + base, std::min<std::size_t>(64, rest),
                                         rest, codons))) {
      break;
    }
  }
  return scan.Result();
}

bool ScanOrfWindow(std::string_view window, std::size_t origin, std::size_t first,
                   std::size_t end, OrfScan& scan) {
  return ActiveKernels().scanOrfWindow(Bytes(window), origin, window.size(), first, end, scan);
}

}  // namespace mirelta
