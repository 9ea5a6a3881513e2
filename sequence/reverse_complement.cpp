// Reverse and complement of a sequence text.
#include "sequence/dispatch.h"
#include "base/simd.h"
#include "sequence/sequence.h"

namespace mirelta {

std::string ReverseSequence(std::string_view text) {
  return simd::FilledString(text.size(), [&](char* out) {
    ActiveKernels().reverseBytes(text.data(), text.size(), out);
  });
}

std::string ComplementSequence(std::string_view text) {
  return simd::FilledString(text.size(), [&](char* out) {
    ActiveKernels().complementBytes(text.data(), text.size(), out);
  });
}

void ReversePiece(std::string_view text, std::size_t from, std::size_t to, char* out) {
  // Bytes [from, to) of the reversal are the bytes [size - to, size - from) reversed.
  ActiveKernels().reverseBytes(text.data() + (text.size() - to), to - from, out);
}

}  // namespace mirelta
