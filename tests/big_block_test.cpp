// Blocks for big texts: aligned for huge pages, faulted in with their progress told and
// stopped by a cancel, and kept for the next big text once given back.
#include "editor/big_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "editor/progress.h"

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

TEST(BigBlock, ABlockGivenBackServesTheNextBigText) {
  std::uintptr_t first = 0;
  {
    BlockPointer block = AllocateBlock(kBig);
    first = Address(block);
  }
  // A smaller text takes the kept block, cut down to its size.
  BlockPointer smaller = AllocateBlock(kBig / 2);
  EXPECT_EQ(Address(smaller), first);
  smaller.reset();
  // One that no kept block serves gets a fresh block, and still works.
  BlockPointer larger = AllocateBlock(kBig * 2);
  std::memset(larger.get(), 'C', kBig * 2);
  EXPECT_EQ(larger[kBig * 2 - 1], 'C');
}

}  // namespace
}  // namespace mirelta
