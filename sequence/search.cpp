// Text search (ignoring the case of ASCII letters), the degenerate search of IUPAC codes and
// the open-reading-frame search.
#include <algorithm>

#include "sequence/degenerate_pattern.h"
#include "sequence/dispatch.h"
#include "sequence/genetic_code.h"
#include "sequence/orf_scan.h"
#include "sequence/pattern_matcher.h"
#include "sequence/sequence.h"

namespace mirelta {
namespace {

// The kernels compare and index by unsigned bytes, so a byte of 0x80 or more must not reach them
// as a negative char.
const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

// Prepares the pattern anew on each call; a caller that repeats one search can build the
// PatternMatcher once and use the overload below.
std::optional<std::size_t> FindPattern(std::string_view text, std::string_view pattern,
                                       std::size_t from) {
  return FindPattern(text, PatternMatcher(pattern), from);
}

std::optional<std::size_t> FindPattern(std::string_view text, const PatternMatcher& pattern,
                                       std::size_t from) {
  // `from` is 1-based, and 0 counts as 1: taking the maximum before subtracting keeps 0 from
  // wrapping around to a huge offset.
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  if (first >= text.size()) return std::nullopt;
  // Has to come before the scan: an empty pattern has no probes, and the vector kernel reads the
  // first one unconditionally.
  if (pattern.size() == 0) return first + 1;
  // Keeps first <= last for the kernel. In "GGATC" with "atc" and from = 2, first is 1 and last is
  // 2; the kernel finds offset 2 and the caller gets 3.
  if (pattern.size() > text.size() - first) return std::nullopt;
  const std::size_t last = text.size() - pattern.size();
  std::optional<std::size_t> start = ActiveKernels().scanPattern(Bytes(text), first, last, pattern);
  if (!start) return std::nullopt;
  return *start + 1;
}

std::optional<std::size_t> FindLastPattern(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return std::nullopt;
  // An empty pattern matches just past the last byte, so even an empty text gives 1 here, where
  // FindPattern gives nothing.
  if (pattern.empty()) return text.size() + 1;
  PatternMatcher matcher(pattern);
  std::optional<std::size_t> start = ActiveKernels().scanPatternLast(
      Bytes(text), 0, text.size() - pattern.size(), matcher);
  if (!start) return std::nullopt;
  return *start + 1;
}

std::optional<std::size_t> FindDegeneratePattern(std::string_view text, std::string_view pattern,
                                                 std::size_t from) {
  return FindDegeneratePattern(text, DegeneratePattern(pattern), from);
}

std::optional<std::size_t> FindDegeneratePattern(std::string_view text,
                                                 const DegeneratePattern& pattern,
                                                 std::size_t from) {
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  if (first >= text.size()) return std::nullopt;
  if (pattern.size() == 0) return first + 1;
  if (pattern.size() > text.size() - first) return std::nullopt;
  std::optional<std::size_t> start = ActiveKernels().scanDegenerate(
      Bytes(text), first, text.size() - pattern.size(), pattern);
  if (!start) return std::nullopt;
  return *start + 1;
}

// True for an empty pattern, since no byte fails the test.
bool IsDegeneratePattern(std::string_view pattern) {
  return std::all_of(pattern.begin(), pattern.end(),
                     [](char c) { return BasesOfCode(static_cast<unsigned char>(c)) != 0; });
}

// Complements each code in place without reversing the order. U becomes A but A becomes T, so
// complementing twice turns U into T.
std::string ComplementDegenerate(std::string_view pattern) {
  static constexpr std::string_view kCodes = "ACGTURYKMBVDHSWN";
  static constexpr std::string_view kComplements = "TGCAAYRMKVBHDSWN";
  std::string result(pattern);
  for (char& c : result) {
    const char upper = static_cast<char>(c & ~0x20);
    const std::size_t at = BasesOfCode(static_cast<unsigned char>(c)) ? kCodes.find(upper) : kCodes.npos;
    // The case bit is carried over: 'r' is looked up as 'R', whose complement 'Y' becomes 'y'.
    // Bytes that are no code stay as they are.
    if (at != kCodes.npos) c = static_cast<char>(kComplements[at] | (c & 0x20));
  }
  return result;
}

OrfResult FindOrf(std::string_view text, std::size_t from) {
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  if (first >= text.size()) return {};
  OrfScan scan;
  // The whole text is one window, so the returned flag is not needed: the scan's result is read
  // either way.
  ScanOrfWindow(text, 0, first, text.size(), scan);
  return scan.Result();
}

OrfCodons WindowOrfCodons() {
  // One bit per codon index, first base in the highest two bits. With A 0, C 1, T 2, G 3 as in the
  // kernels, ATG is 0 * 16 + 2 * 4 + 3 = bit 11.
  const auto bit = [](std::string_view codon) { return std::uint64_t{1} << CodonIndex(codon); };
  return {bit("ATG"), bit("TAA") | bit("TAG") | bit("TGA")};
}

OrfResult FindOrf(std::string_view text, std::size_t from, const OrfCodons& codons) {
  // The usual codon sets go to the kernel with fixed compares, which spares comparing each
  // position with a list of codons.
  if (codons == WindowOrfCodons()) return FindOrf(text, from);
  const std::size_t first = std::max<std::size_t>(from, 1) - 1;
  if (first >= text.size()) return {};
  OrfScan scan;
  ActiveKernels().scanOrfWindowBySets(Bytes(text), 0, text.size(), first, text.size(), scan,
                                      codons);
  return scan.Result();
}

// `scan` carries the state from one window to the next, so windows have to be passed in text order
// with the same object. A window that stops short of end + 2 before the text does would lose the
// codons across its edge.
bool ScanOrfWindow(std::string_view window, std::size_t origin, std::size_t first,
                   std::size_t end, OrfScan& scan) {
  return ActiveKernels().scanOrfWindow(Bytes(window), origin, window.size(), first, end, scan);
}

bool ScanOrfWindow(std::string_view window, std::size_t origin, std::size_t first,
                   std::size_t end, OrfScan& scan, const OrfCodons& codons) {
  if (codons == WindowOrfCodons()) return ScanOrfWindow(window, origin, first, end, scan);
  return ActiveKernels().scanOrfWindowBySets(Bytes(window), origin, window.size(), first, end,
                                             scan, codons);
}

// `shift` is read and updated, so it has to be handed on together with `scan` from window to
// window.
bool ScanOrfTurned(std::string_view window, std::size_t origin, std::size_t first,
                   std::size_t end, std::size_t least, std::size_t& shift, bool complement,
                   OrfScan& scan) {
  return ActiveKernels().scanOrfTurned(Bytes(window), origin, window.size(), first, end, least,
                                       shift, complement, scan);
}

}  // namespace mirelta
