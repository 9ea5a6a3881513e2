// Blocks for big texts: aligned for huge pages, faulted in with their progress told and
// stopped by a cancel, and given back to the system once freed.
#include "base/big_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "base/progress.h"

namespace mirelta {
namespace {

constexpr std::size_t kBig = std::size_t{64} << 20;  // faulted in at once

std::uintptr_t Address(const BlockPointer& block) {
  return reinterpret_cast<std::uintptr_t>(block.get());
}

TEST(BigBlock, ABigBlockIsAlignedForHugePagesAndTellsItsProgress) {
  Progress progress;
  BlockPointer block = AllocateBlock(kBig + 5, &progress);
  EXPECT_EQ(Address(block) % kHugePageSize, 0u);
  std::memset(block.get(), 'A', kBig + 5);  // all of it is there to write
  EXPECT_EQ(progress.Total(), static_cast<Progress::Amount>(kBig + kHugePageSize));
  EXPECT_EQ(progress.Done(), progress.Total());
  // A small block comes from the heap and tells nothing.
  Progress small;
  BlockPointer heap = AllocateBlock(1000, &small);
  EXPECT_EQ(small.Total(), 0);
}

TEST(BigBlock, ACancelStopsTheFaultingIn) {
  Progress progress;
  progress.Cancel();
  EXPECT_THROW(AllocateBlock(kBig * 2, &progress), WorkCancelled);
  EXPECT_LT(progress.Done(), progress.Total());
}

/// What the process holds in memory now (VmRSS), in bytes.
std::int64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return -1;
}

TEST(BigBlock, ABlockGivenBackLeavesTheProcessAtOnce) {
  // A text that is gone gives its memory back: what the process holds falls by the block.
  BlockPointer block = AllocateBlock(kBig * 2);
  std::memset(block.get(), 'C', kBig * 2);
  const std::int64_t holding = ResidentBytes();
  block.reset();
  EXPECT_LT(ResidentBytes(), holding - static_cast<std::int64_t>(kBig));
  // The next big block is fresh, and works.
  BlockPointer next = AllocateBlock(kBig);
  std::memset(next.get(), 'A', kBig);
  EXPECT_EQ(next[kBig - 1], 'A');
}

}  // namespace
}  // namespace mirelta
