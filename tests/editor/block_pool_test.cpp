// The pool of small blocks on huge pages: blocks in use never overlap and keep what was written
// to them while others come and go, on two threads at once.
#include "memory/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "memory/huge_pages.h"

namespace mirelta {
namespace {

struct Held {
  unsigned char* bytes;
  unsigned char mark;
};

/// Takes and gives back blocks in a random order, each marked through, checking every mark as
/// it goes; gives back all that remain at the end.
void Churn(std::uint32_t seed, int steps, std::vector<std::uintptr_t>& seen, bool& intact) {
  std::mt19937 random(seed);
  std::vector<Held> held;
  for (int step = 0; step < steps; ++step) {
    if (held.empty() || random() % 3 != 0) {
      auto* bytes = static_cast<unsigned char*>(AllocatePoolBlock());
      const auto mark = static_cast<unsigned char>(random());
      std::memset(bytes, mark, kPoolBlockSize);
      held.push_back({bytes, mark});
      seen.push_back(reinterpret_cast<std::uintptr_t>(bytes));
    } else {
      const std::size_t index = random() % held.size();
      const Held block = held[index];
      for (std::size_t i = 0; i < kPoolBlockSize; i += 4093) {
        if (block.bytes[i] != block.mark) intact = false;
      }
      FreePoolBlock(block.bytes);
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  for (const Held& block : held) {
    if (block.bytes[kPoolBlockSize - 1] != block.mark) intact = false;
    FreePoolBlock(block.bytes);
  }
}

TEST(BlockPool, BlocksInUseKeepTheirBytesWhileOthersComeAndGoOnTwoThreads) {
  // Enough blocks for several slabs of 64, so that slabs fill, empty and are given back.
  std::vector<std::uintptr_t> seenA, seenB;
  bool intactA = true, intactB = true;
  std::thread other([&] { Churn(2, 3000, seenB, intactB); });
  Churn(1, 3000, seenA, intactA);
  other.join();
  EXPECT_TRUE(intactA);
  EXPECT_TRUE(intactB);
  for (const std::uintptr_t address : seenA) {
    ASSERT_EQ(address % kPoolBlockSize, 0u);
  }
}

TEST(BlockPool, AVectorOnThePoolGrowsPastABlockIntoTheHeap) {
  std::vector<std::int64_t, PoolAllocator<std::int64_t>> values;
  for (std::int64_t i = 0; i < 20000; ++i) values.push_back(i * 3);  // 160 KB at the end
  for (std::int64_t i = 0; i < 20000; ++i) ASSERT_EQ(values[static_cast<std::size_t>(i)], i * 3);
  values.resize(10);
  values.shrink_to_fit();  // back into a pool block
  EXPECT_EQ(values.back(), 27);
}

}  // namespace
}  // namespace mirelta
