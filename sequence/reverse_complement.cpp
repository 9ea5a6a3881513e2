// Reverse and complement of a sequence text.
#include "sequence/sequence.h"
#include "sequence/simd.h"

namespace mirelta {
namespace {

/// Writes the `count` bytes that end at `inEnd` to `out` in opposite order.
[[gnu::target_clones("avx2", "default")]] void ReverseBytes(const char* inEnd, std::size_t count,
                                                            char* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = inEnd[-1 - static_cast<std::ptrdiff_t>(i)];
}

/// A<->T and C<->G in either case: the two pairs differ by a fixed bit pattern, so the
/// complement is one XOR chosen without a branch (c & 0xDF folds a-z onto A-Z and nothing else
/// onto these four letters).
[[gnu::target_clones("avx2", "default")]] void ComplementBytes(const char* in, std::size_t count,
                                                               char* out) {
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    unsigned char upper = c & 0xDF;
    unsigned char flip = (upper == 'A' || upper == 'T')   ? ('A' ^ 'T')
                         : (upper == 'C' || upper == 'G') ? ('C' ^ 'G')
                                                          : 0;
    out[i] = static_cast<char>(c ^ flip);
  }
}

}  // namespace

std::string ReverseSequence(std::string_view text) {
  return simd::FilledString(text.size(), [&](char* out) {
    ReverseBytes(text.data() + text.size(), text.size(), out);
  });
}

std::string ComplementSequence(std::string_view text) {
  return simd::FilledString(text.size(),
                            [&](char* out) { ComplementBytes(text.data(), text.size(), out); });
}

}  // namespace mirelta
