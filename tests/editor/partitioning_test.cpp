// The partitioning under the line starts, compared with a plain vector through random shifts,
// inserts and erases (also of a copy that shares its chunks), and built by appends.
#include "editor/partitioning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = Partitioning::Position;
using test::TextGenerator;

/// A partitioning and the plain vector of starts (and, last, the end) it must match.
struct PartitioningPair {
  Partitioning partitioning;
  std::vector<Position> plain = {0, 0};
};

/// One random shift, insert or erase, made on both sides of `pair`.
void RandomChange(TextGenerator& random, PartitioningPair& pair) {
  std::vector<Position>& plain = pair.plain;
  const Position count = static_cast<Position>(plain.size()) - 1;
  const Position partition = static_cast<Position>(random.Below(static_cast<std::size_t>(count)));
  switch (random.Below(3)) {
    case 0: {
      const Position delta = static_cast<Position>(random.Below(21)) - 10;
      // Starts stay ascending: a shift down is at most the gap after the partition.
      const Position gap = plain[static_cast<std::size_t>(partition) + 1] -
                           plain[static_cast<std::size_t>(partition)];
      const Position shift = std::max(delta, -gap);
      pair.partitioning.Shift(partition, shift);
      for (std::size_t i = static_cast<std::size_t>(partition) + 1; i < plain.size(); ++i)
        plain[i] += shift;
      break;
    }
    case 1: {
      const Position low = plain[static_cast<std::size_t>(partition)];
      const Position high = plain[static_cast<std::size_t>(partition) + 1];
      std::vector<Position> starts;
      for (std::size_t n = random.Below(random.Below(8) == 0 ? 40 : 3) + 1; n > 0; --n) {
        starts.push_back(
            low + static_cast<Position>(random.Below(static_cast<std::size_t>(high - low) + 1)));
      }
      std::sort(starts.begin(), starts.end());
      pair.partitioning.Insert(partition + 1, starts);
      plain.insert(plain.begin() + partition + 1, starts.begin(), starts.end());
      break;
    }
    case 2: {
      if (count < 2) break;
      const Position first =
          1 + static_cast<Position>(random.Below(static_cast<std::size_t>(count - 1)));
      const Position most = static_cast<Position>(random.Below(random.Below(8) == 0 ? 60 : 3)) + 1;
      const Position erased = std::min<Position>(most, count - first);
      pair.partitioning.Erase(first, erased);
      plain.erase(plain.begin() + first, plain.begin() + first + erased);
      break;
    }
  }
}

/// Whether `pair`'s two sides agree on the count and on a few random starts and look-ups.
::testing::AssertionResult SameAsPlain(TextGenerator& random, const PartitioningPair& pair) {
  const std::vector<Position>& plain = pair.plain;
  const Partitioning& partitioning = pair.partitioning;
  if (partitioning.Count() != static_cast<Position>(plain.size()) - 1)
    return ::testing::AssertionFailure() << "count " << partitioning.Count();
  for (std::size_t probe = 0; probe < 4; ++probe) {
    const std::size_t i = random.Below(plain.size());
    if (partitioning.Start(static_cast<Position>(i)) != plain[i])
      return ::testing::AssertionFailure() << "start of partition " << i;
    const Position position = plain[i] + static_cast<Position>(random.Below(3)) - 1;
    const auto after = std::upper_bound(plain.begin(), plain.end() - 1, position);
    const Position expected = std::max<Position>(0, static_cast<Position>(after - plain.begin()) - 1);
    if (partitioning.Find(position) != expected)
      return ::testing::AssertionFailure() << "find " << position;
  }
  return ::testing::AssertionSuccess();
}

TEST(Partitioning, MatchesAPlainVectorThroughRandomChanges) {
  // Chunks of one entry, of a few and of the default size; a copy taken now and then is
  // changed on its own afterwards, and neither side may see the other's changes.
  for (const std::size_t chunkEntries : {std::size_t{1}, std::size_t{4}, Partitioning::kChunkEntries}) {
    SCOPED_TRACE(chunkEntries);
    TextGenerator random(3);
    PartitioningPair original{Partitioning(chunkEntries)};
    original.partitioning.Restart(1);
    original.partitioning.Append(0);
    original.partitioning.Append(0);
    PartitioningPair copy = original;
    for (int step = 0; step < 20000; ++step) {
      RandomChange(random, original);
      ASSERT_TRUE(SameAsPlain(random, original)) << "step " << step;
      if (step % 500 == 0) copy = original;
      RandomChange(random, copy);
      ASSERT_TRUE(SameAsPlain(random, copy)) << "copy, step " << step;
    }
  }
}

TEST(Partitioning, BuiltByAppendAcrossChunksAndSharedWithACopy) {
  Partitioning built(4);
  built.Restart(10);
  for (Position start = 0; start <= 30; start += 3) built.Append(start);  // 10 partitions
  const Partitioning copy = built;
  built.Shift(1, 5);  // inside the first chunk
  built.Erase(5, 3);  // across the second and third
  EXPECT_EQ(built.Count(), 7);
  EXPECT_EQ(built.Start(1), 3);
  EXPECT_EQ(built.Start(2), 11);
  EXPECT_EQ(built.Start(5), 29);
  EXPECT_EQ(built.End(), 35);
  EXPECT_EQ(built.Find(28), 4);
  EXPECT_EQ(copy.Count(), 10);
  for (Position partition = 0; partition <= 10; ++partition) {
    EXPECT_EQ(copy.Start(partition), 3 * partition);
  }
  EXPECT_EQ(copy.Find(28), 9);
  EXPECT_EQ(copy.Find(-1), 0);
}

}  // namespace
}  // namespace mirelta
