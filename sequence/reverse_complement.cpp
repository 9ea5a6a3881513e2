// Reverse and complement of a sequence text.
#include "sequence/dispatch.h"
#include "sequence/sequence.h"
#include "sequence/simd.h"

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

}  // namespace mirelta
