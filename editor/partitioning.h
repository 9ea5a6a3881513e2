// Consecutive partitions of a range (the lines of a text, or the rows of its lines) as the
// ascending starts of the partitions followed by the end of the range.
//
// The starts are kept in chunks of a few thousand, each relative to a base of its own: an edit
// that moves every start after one partition changes the entries of one chunk and the bases
// of the chunks after it, so its cost grows with the square root of the number of partitions,
// not with the number itself. Chunks are shared between copies and copied only when one of
// them changes (copy-on-write), so a copy of the partitioning of a long text (a result page
// laid out like the text it was made from) costs a pointer per chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace mirelta {

class Partitioning {
 public:
  using Position = std::int64_t;

  /// Entries per chunk as a partitioning is built; an insert may let a chunk grow to twice
  /// this before it is split.
  static constexpr std::size_t kChunkEntries = 4096;

  /// One empty partition at 0. `chunkEntries` (a power of two) is for tests that want many
  /// chunks.
  explicit Partitioning(std::size_t chunkEntries = kChunkEntries);

  /// Empties the partitioning (no partition at all) for a rebuild through Append.
  void Restart(Position expectedCount);
  /// Appends a start at the end (the last one appended is the end of the range). Only while
  /// building, after Restart.
  void Append(Position start);

  /// Number of partitions.
  Position Count() const { return entries_ - 1; }
  /// Start of `partition`; Start(Count()) is the end of the range.
  Position Start(Position partition) const {
    const Chunk& chunk = chunks_[ChunkOf(partition)];
    return chunk.base + (*chunk.entries)[static_cast<std::size_t>(partition - chunk.first)];
  }
  Position End() const { return Start(Count()); }
  /// The last partition whose start is at most `position` (0 for a position before the first).
  Position Find(Position position) const;

  /// Calls visit(partition, length) for every partition in order, with its length (the next
  /// start less its own). A tight walk over the chunks, for passes over millions of them.
  template <class Visit>
  void ForEachLength(Visit&& visit) const {
    Position partition = -1;
    Position previous = 0;
    for (const Chunk& chunk : chunks_) {
      for (const Position entry : *chunk.entries) {
        const Position start = chunk.base + entry;
        if (partition >= 0) visit(partition, start - previous);
        previous = start;
        ++partition;
      }
    }
  }

  /// Moves the starts of all partitions after `partition` (and the end) by `delta`.
  void Shift(Position partition, Position delta);
  /// Inserts partitions with the given starts (already in final terms) before `partition`.
  void Insert(Position partition, std::span<const Position> starts);
  /// Removes `count` partitions from `partition` on; partition 0 stays.
  void Erase(Position partition, Position count);

 private:
  using Entries = std::vector<Position>;  // starts less the chunk's base; the first is 0
  struct Chunk {
    std::shared_ptr<Entries> entries;  // never empty
    Position base = 0;   // the start of its first entry, so that look-ups find the chunk unread
    Position first = 0;  // index of its first entry
  };

  /// The chunk that holds entry `index` (0 <= index < entries_).
  std::size_t ChunkOf(Position index) const {
    // Chunks start out kChunkEntries apart and mostly stay so: look there first.
    const std::size_t guess = static_cast<std::size_t>(index) >> chunkShift_;
    if (guess < chunks_.size() && chunks_[guess].first <= index &&
        (guess + 1 == chunks_.size() || chunks_[guess + 1].first > index)) {
      return guess;
    }
    return SearchChunk(index);
  }
  std::size_t SearchChunk(Position index) const;
  /// Chunk `chunk`'s entries, copied first when another partitioning shares them.
  Entries& Own(std::size_t chunk);
  /// Makes chunk `chunk`'s base its first start again, after its first entry changed.
  void Rebase(std::size_t chunk);
  /// Sets `first` of the chunks from `chunk` on.
  void Renumber(std::size_t chunk);
  /// Splits chunk `chunk` into chunks of chunkEntries_ when it has grown past twice that;
  /// the chunks from it on are renumbered after.
  void SplitIfLong(std::size_t chunk);

  std::vector<Chunk> chunks_;
  Position entries_ = 0;  // starts and the end
  std::size_t chunkEntries_;
  int chunkShift_;  // log2 of chunkEntries_
};

}  // namespace mirelta
