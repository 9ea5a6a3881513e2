// The choice between the AVX2 and the SSE2 kernels of the sequence operations. dispatch.cpp
// makes it, once for the process, by one rule; the operations call their kernels through
// ActiveKernels() and choose nothing themselves.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "sequence/codon_letters.h"
#include "sequence/sequence.h"

namespace mirelta {

struct CodonMasks;
class DegeneratePattern;
class OrfScan;
class PatternMatcher;

/// Writes `count` bytes to `out`, one for each byte of `in`. `out` does not overlap `in`, or,
/// for the byte maps (every kernel but reverseBytes), is `in` itself.
using ByteKernel = void (*)(const char* in, std::size_t count, char* out);

/// Room that cleanPiece and keepContent may write past the end of what it returns.
inline constexpr std::size_t kCleanSlack = 32;

/// The vector kernels of the sequence operations for one instruction set.
struct Kernels {
  ByteKernel reverseBytes;     // the bytes in opposite order
  ByteKernel complementBytes;  // A<->T, C<->G in either case
  ByteKernel toRnaBytes;       // T t -> U u
  ByteKernel toDnaBytes;       // U u -> T t
  ByteKernel toUpperBytes;     // a-z -> A-Z
  ByteKernel toLowerBytes;     // A-Z -> a-z
  /// Writes the amino acids of `count` complete codons from `bytes` on to `out`, by `letters`.
  void (*translateCodons)(const char* bytes, std::size_t count, const CodonLetters& letters,
                          char* out);
  /// Writes the cleaned form of a piece of text (trimmed lines joined, blanks removed) to
  /// `out` and returns the end of what it wrote.
  char* (*cleanPiece)(std::string_view piece, char* out);
  /// Writes the bytes above 32 of a piece to `out` and returns the end of what it wrote;
  /// nullptr when the piece holds a byte below 32 other than CR and LF.
  char* (*keepContent)(std::string_view piece, char* out);
  /// The first 0-based start in [first, last] where the pattern matches, or none.
  std::optional<std::size_t> (*scanPattern)(const unsigned char* text, std::size_t first,
                                            std::size_t last, const PatternMatcher& matcher);
  /// The last 0-based start in [first, last] where the pattern matches, or none.
  std::optional<std::size_t> (*scanPatternLast)(const unsigned char* text, std::size_t first,
                                                std::size_t last, const PatternMatcher& matcher);
  /// The first 0-based start in [first, last] where the degenerate pattern matches, or none.
  std::optional<std::size_t> (*scanDegenerate)(const unsigned char* text, std::size_t first,
                                               std::size_t last, const DegeneratePattern& pattern);
  /// Adds the counts of every byte of a text to `counts`.
  void (*countBases)(std::string_view text, BaseCounts& counts);
  /// Adds the counts of the bytes above 32 of a piece to `counts`, as the cleanup would keep
  /// them; adds nothing and gives false when the piece holds a byte below 32 other than CR and LF.
  bool (*countContent)(std::string_view piece, BaseCounts& counts);
  /// Takes the codons that start at 0-based positions [first, end) into `scan`, from a window
  /// of `size` bytes of the text from position `origin` on (see ScanOrfWindow in sequence.h);
  /// true once the result is known.
  bool (*scanOrfWindow)(const unsigned char* window, std::size_t origin, std::size_t size,
                        std::size_t first, std::size_t end, OrfScan& scan);
  /// The same over a text read backwards, as an editor holds its reversal (see ScanOrfTurned
  /// in sequence.h).
  bool (*scanOrfTurned)(const unsigned char* text, std::size_t origin, std::size_t size,
                        std::size_t first, std::size_t end, std::size_t least,
                        std::size_t& shift, bool complement, OrfScan& scan);
  /// The same by other start and stop codons.
  bool (*scanOrfWindowBySets)(const unsigned char* window, std::size_t origin, std::size_t size,
                              std::size_t first, std::size_t end, OrfScan& scan,
                              const OrfCodons& codons);
  /// Writes the start and stop codons of `blocks` blocks of 64 positions from the first of a
  /// text of `size` bytes to `out`.
  void (*codonMasks)(const unsigned char* text, std::size_t size, std::size_t blocks,
                     const OrfCodons& codons, CodonMasks* out);
};

enum class SimdLevel {
  kBaseline,  // SSE2, which every x86-64 processor has
  kAvx2,
};

/// AVX2 where the processor has it, unless the environment holds MIRELTA_SIMD=baseline, which
/// keeps to SSE2 so that tests and benchmarks can run those kernels on this machine too. Any
/// other value is named on standard error and changes nothing.
SimdLevel LevelInForce();

/// The kernels of a level; the AVX2 ones run only where the processor has AVX2.
const Kernels& KernelsFor(SimdLevel level);

/// KernelsFor(LevelInForce()), chosen at the first call.
const Kernels& ActiveKernels();

}  // namespace mirelta
