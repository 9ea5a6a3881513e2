// Which kernels the sequence operations run. The suite runs once as it is and once under
// MIRELTA_SIMD=baseline: in each run every kernel in force must be the one of the level that the
// setting and the processor give, so that the baseline run tests every SSE2 kernel.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "sequence/dispatch.h"

namespace mirelta {
namespace {

struct Entry {
  const char* name;
  const void* kernel;
};

template <class Function>
const void* Address(Function* function) {
  return reinterpret_cast<const void*>(function);
}

/// Every kernel of a table by name. A kernel added to the table stops this from compiling until
/// it is named here too, so no kernel escapes the checks below.
std::vector<Entry> Entries(const Kernels& kernels) {
  const auto& [reverseBytes, complementBytes, toRnaBytes, toDnaBytes, toUpperBytes, toLowerBytes,
               translateCodons, cleanPiece, keepContent, scanPattern, scanPatternLast,
               scanDegenerate, countBases, countContent, scanOrf, scanOrfTurned,
               scanOrfBySets, codonMasks] = kernels;
  return {
      {"reverseBytes", Address(reverseBytes)},       {"complementBytes", Address(complementBytes)},
      {"toRnaBytes", Address(toRnaBytes)},           {"toDnaBytes", Address(toDnaBytes)},
      {"toUpperBytes", Address(toUpperBytes)},       {"toLowerBytes", Address(toLowerBytes)},
      {"translateCodons", Address(translateCodons)}, {"cleanPiece", Address(cleanPiece)},
      {"keepContent", Address(keepContent)},
      {"countBases", Address(countBases)},           {"countContent", Address(countContent)},
      {"scanPattern", Address(scanPattern)},         {"scanPatternLast", Address(scanPatternLast)},
      {"scanDegenerate", Address(scanDegenerate)},
      {"scanOrf", Address(scanOrf)},                 {"scanOrfTurned", Address(scanOrfTurned)},
      {"scanOrfBySets", Address(scanOrfBySets)},     {"codonMasks", Address(codonMasks)}};
}

/// The level that the rule gives here: AVX2 where the processor has it, unless
/// MIRELTA_SIMD=baseline.
SimdLevel ExpectedLevel() {
  const char* choice = std::getenv("MIRELTA_SIMD");
  if (choice && std::string_view(choice) == "baseline") return SimdLevel::kBaseline;
  return __builtin_cpu_supports("avx2") ? SimdLevel::kAvx2 : SimdLevel::kBaseline;
}

std::string_view LevelName(SimdLevel level) { return level == SimdLevel::kAvx2 ? "AVX2" : "SSE2"; }

TEST(KernelDispatch, EveryKernelInForceIsTheOneOfTheLevelInForce) {
  const std::string_view expected = LevelName(ExpectedLevel());
  ASSERT_EQ(expected, LevelName(LevelInForce()));
  const std::vector<Entry> active = Entries(ActiveKernels());
  const std::vector<Entry> sse2 = Entries(KernelsFor(SimdLevel::kBaseline));
  const std::vector<Entry> avx2 = Entries(KernelsFor(SimdLevel::kAvx2));
  for (std::size_t i = 0; i < active.size(); ++i) {
    SCOPED_TRACE(active[i].name);
    EXPECT_NE(nullptr, sse2[i].kernel) << "no SSE2 kernel";
    EXPECT_NE(nullptr, avx2[i].kernel) << "no AVX2 kernel";
    // One kernel at both levels would run with one instruction set whatever the setting.
    EXPECT_NE(sse2[i].kernel, avx2[i].kernel) << "the same kernel at both levels";
    const std::string_view runs = active[i].kernel == avx2[i].kernel   ? "AVX2"
                                  : active[i].kernel == sse2[i].kernel ? "SSE2"
                                                                       : "neither";
    EXPECT_EQ(expected, runs);
  }
}

}  // namespace
}  // namespace mirelta
