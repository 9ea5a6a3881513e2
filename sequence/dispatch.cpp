// Every choice between the AVX2 and the SSE2 kernels of the sequence operations.
//
// Each kernel is a template over the vector type. The SSE2 table takes its 16-byte instance as
// it is; the AVX2 table takes its 32-byte instance inlined into a function compiled for AVX2.
// Only those functions are compiled for AVX2, never a whole source: an inline function that
// SSE2 code shares (std::string, memcpy) could otherwise come out of this file with AVX2
// instructions and be the copy that the linker keeps.
#include "sequence/dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/simd.h"
#include "sequence/byte_kernels.h"
#include "sequence/cleanup_kernel.h"
#include "sequence/count_kernel.h"
#include "sequence/search_kernels.h"
#include "sequence/translation_kernel.h"

namespace mirelta {
namespace {

/// A kernel as it is, compiled for any x86-64.
template <auto kernel>
struct Baseline {
  static constexpr auto Run = kernel;
};

/// A kernel inlined into a function compiled for AVX2 (every kernel is always inlined).
template <auto kernel>
struct Avx2;

template <class Result, class... Args, Result (*kernel)(Args...)>
struct Avx2<kernel> {
  [[gnu::target("avx2")]] static Result Run(Args... args) { return kernel(args...); }
};

/// Translation gathers the bases of its codons by place with byte shuffles, which AVX2 has and
/// SSE2 lacks; on SSE2 it indexes every position and keeps every third index.
template <class Vec>
constexpr auto TranslationKernel() {
  if constexpr (sizeof(Vec) == sizeof(simd::Vec32)) {
    return &kernels::TranslateByPlaces;
  } else {
    return &kernels::TranslateByPositions<Vec>;
  }
}

/// The kernels on vectors of type Vec, each taken through Entry.
template <class Vec, template <auto> class Entry>
constexpr Kernels MakeKernels() {
  using namespace kernels;
  return {
      .reverseBytes = Entry<&ReverseBytes<Vec>>::Run,
      .complementBytes = Entry<&MapBytes<Vec, Complement>>::Run,
      .toRnaBytes = Entry<&MapBytes<Vec, ToRna>>::Run,
      .toDnaBytes = Entry<&MapBytes<Vec, ToDna>>::Run,
      .toUpperBytes = Entry<&MapBytes<Vec, ToUpper>>::Run,
      .toLowerBytes = Entry<&MapBytes<Vec, ToLower>>::Run,
      .translateCodons = Entry<TranslationKernel<Vec>()>::Run,
      .cleanPiece = Entry<&CleanPiece<Vec>>::Run,
      .keepContent = Entry<&KeepContent<Vec>>::Run,
      .scanPattern = Entry<&ScanPattern<Vec>>::Run,
      .scanPatternLast = Entry<&ScanPatternLast<Vec>>::Run,
      .scanDegenerate = Entry<&ScanDegenerate<Vec>>::Run,
      .countBases = Entry<&CountBytes<Vec>>::Run,
      .countContent = Entry<&CountContent<Vec>>::Run,
      .scanOrfWindow = Entry<&ScanOrfWindow<Vec>>::Run,
      .scanOrfTurned = Entry<&ScanOrfTurned<Vec>>::Run,
      .scanOrfWindowBySets = Entry<&ScanOrfWindowBySets<Vec>>::Run,
      .codonMasks = Entry<&CodonMasksOf<Vec>>::Run,
  };
}

constexpr Kernels kBaselineKernels = MakeKernels<simd::Vec16, Baseline>();
constexpr Kernels kAvx2Kernels = MakeKernels<simd::Vec32, Avx2>();

}  // namespace

SimdLevel LevelInForce() {
  const char* choice = std::getenv("MIRELTA_SIMD");
  const bool baseline = choice && std::string_view(choice) == "baseline";
  if (choice && *choice && !baseline) {
    std::fprintf(stderr,
                 "MIRELTA_SIMD=%s is no setting this program knows (\"baseline\" keeps to SSE2); "
                 "using the fastest kernels the processor runs\n",
                 choice);
  }
  __builtin_cpu_init();  // in case the first call comes before the constructors have run
  return __builtin_cpu_supports("avx2") && !baseline ? SimdLevel::kAvx2 : SimdLevel::kBaseline;
}

const Kernels& KernelsFor(SimdLevel level) {
  return level == SimdLevel::kAvx2 ? kAvx2Kernels : kBaselineKernels;
}

const Kernels& ActiveKernels() {
  static const Kernels& kernels = KernelsFor(LevelInForce());
  return kernels;
}

}  // namespace mirelta
