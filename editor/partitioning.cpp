/*
 * Keeps an ascending list of start positions in chunks, so that an edit in the middle rewrites the
 * entries of few chunks and only adjusts a number or two in the later ones. A chunk stores its
 * entries relative to `base`, the position of its first entry, and `first`, the index of that
 * entry. Entries may be shared between holders, so they are changed in place only through Own.
 * After Restart the list is empty, and Append must fill it before it is searched or edited.
 */
#include "editor/partitioning.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace mirelta {

// Rounding up to a power of two lets Restart divide by a shift: 1000 becomes 1024 with a shift of
// 10, and 0 counts as 1.
Partitioning::Partitioning(std::size_t chunkEntries)
    : chunkEntries_(std::bit_ceil(std::max<std::size_t>(chunkEntries, 1))),
      chunkShift_(std::countr_zero(chunkEntries_)) {
  chunks_.push_back({std::make_shared<Entries>(Entries{0, 0}), 0, 0});
  entries_ = 2;
}

void Partitioning::Restart(Position expectedCount) {
  const std::size_t needed = (static_cast<std::size_t>(expectedCount) >> chunkShift_) + 1;
  // clear() keeps the capacity, so a table far larger than needed is swapped away first. With 1024
  // entries a chunk and 5000 expected, 5 chunks are needed and a capacity above 74 is given up.
  if (chunks_.capacity() > 2 * needed + 64) std::vector<Chunk>().swap(chunks_);
  chunks_.clear();
  chunks_.reserve(needed);
  entries_ = 0;
}

void Partitioning::Append(Position start) {
  if (chunks_.empty() || chunks_.back().entries->size() >= chunkEntries_) {
    auto entries = std::make_shared<Entries>();
    entries->reserve(chunkEntries_);
    entries->push_back(0);
    chunks_.push_back({std::move(entries), start, entries_});
  } else {
    const Position base = chunks_.back().base;
    Own(chunks_.size() - 1).push_back(start - base);
  }
  ++entries_;
}

// The last chunk whose `first` is at or below `index`. Chunks differ in length after edits, so
// this cannot be a division. It needs a chunk to exist and `index` >= 0, or the subtraction wraps
// round.
std::size_t Partitioning::SearchChunk(Position index) const {
  const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), index,
                                      [](Position at, const Chunk& chunk) {
                                        return at < chunk.first;
                                      });
  return static_cast<std::size_t>(after - chunks_.begin()) - 1;
}

// Searches the chunks by base, then the entries of one chunk. Among equal starts the last wins: in
// entries 0, 5, 5, 9 with base 0, position 5 gives index 2. The clamp keeps a position at or past
// the final entry within the last partition.
Partitioning::Position Partitioning::Find(Position position) const {
  const auto after = std::upper_bound(
      chunks_.begin(), chunks_.end(), position,
      [](Position at, const Chunk& chunk) { return at < chunk.base; });
  if (after == chunks_.begin()) return 0;
  const Chunk& chunk = *std::prev(after);
  const Entries& entries = *chunk.entries;
  const auto next = std::upper_bound(entries.begin(), entries.end(), position - chunk.base);
  const Position last = chunk.first + (next - entries.begin()) - 1;
  return std::clamp<Position>(last, 0, Count() - 1);
}

// Moves every start after `partition`, whose own start stays. The caller must choose a `delta`
// that leaves the starts in order, as Find's searches rely on it.
void Partitioning::Shift(Position partition, Position delta) {
  const Position from = partition + 1;
  if (delta == 0 || from >= entries_) return;
  std::size_t chunk = ChunkOf(from);
  // When the whole chunk moves, its base is enough and shared entries need no copy.
  if (chunks_[chunk].first == from) {
    chunks_[chunk].base += delta;
  } else {
    Entries& entries = Own(chunk);
    const auto begin = entries.begin() + (from - chunks_[chunk].first);
    std::for_each(begin, entries.end(), [delta](Position& entry) { entry += delta; });
  }
  for (++chunk; chunk < chunks_.size(); ++chunk) chunks_[chunk].base += delta;
}

void Partitioning::Insert(Position partition, std::span<const Position> starts) {
  if (starts.empty()) return;
  // `partition` may equal the number of entries; the new starts then go at the end of the last
  // chunk.
  const std::size_t chunk = partition < entries_ ? ChunkOf(partition) : chunks_.size() - 1;
  const Position base = chunks_[chunk].base;
  const Position offset = partition - chunks_[chunk].first;
  Entries& entries = Own(chunk);
  const auto at = entries.insert(entries.begin() + offset, starts.begin(), starts.end());
  std::for_each(at, at + std::ssize(starts), [base](Position& entry) { entry -= base; });
  entries_ += std::ssize(starts);
  // Entries put before a chunk's first one leave a front that may not be 0. With base 100,
  // inserting 90 stores -10; Rebase makes the base 90 and the entries 0 and 10.
  if (offset == 0) Rebase(chunk);
  // The split comes before Renumber, which fills in the `first` of the new parts.
  SplitIfLong(chunk);
  Renumber(chunk);
}

void Partitioning::Erase(Position partition, Position count) {
  if (count <= 0) return;
  const Position end = partition + count;
  const std::size_t firstChunk = ChunkOf(partition);
  bool emptied = false;
  // `first` keeps the old numbering until Renumber, so `partition` and `end` stay valid throughout
  // the loop. With chunks of 4, erasing 7 entries from index 2 takes two from the first chunk, the
  // whole second and one from the third.
  for (std::size_t chunk = firstChunk; chunk < chunks_.size() && chunks_[chunk].first < end;
       ++chunk) {
    const Position first = chunks_[chunk].first;
    const Position size = std::ssize(*chunks_[chunk].entries);
    const Position from = std::max(partition, first) - first;
    const Position to = std::min(end, first + size) - first;
    if (from == 0 && to == size) {
      chunks_[chunk].entries.reset();
      emptied = true;
    } else {
      Entries& entries = Own(chunk);
      entries.erase(entries.begin() + from, entries.begin() + to);
      if (from == 0) Rebase(chunk);
    }
  }
  // Emptied chunks must go before Renumber, which reads the entries of every chunk it visits.
  if (emptied) std::erase_if(chunks_, [](const Chunk& chunk) { return !chunk.entries; });
  entries_ -= count;
  Renumber(firstChunk);
}

void Partitioning::Rebase(std::size_t chunk) {
  const Position front = chunks_[chunk].entries->front();
  if (front == 0) return;
  Entries& entries = Own(chunk);
  for (Position& entry : entries) entry -= front;
  chunks_[chunk].base += front;
}

// Copies the entries first when something else holds them too, so that the other holder keeps
// seeing the old ones.
Partitioning::Entries& Partitioning::Own(std::size_t chunk) {
  std::shared_ptr<Entries>& entries = chunks_[chunk].entries;
  if (entries.use_count() > 1) entries = std::make_shared<Entries>(*entries);
  return *entries;
}

// Relies on the chunk before `chunk` being numbered correctly already.
void Partitioning::Renumber(std::size_t chunk) {
  Position first = chunk == 0 ? 0 : chunks_[chunk - 1].first + std::ssize(*chunks_[chunk - 1].entries);
  for (; chunk < chunks_.size(); ++chunk) {
    chunks_[chunk].first = first;
    first += std::ssize(*chunks_[chunk].entries);
  }
}

void Partitioning::SplitIfLong(std::size_t chunk) {
  const Entries& entries = *chunks_[chunk].entries;
  // The slack up to twice the size keeps repeated small inserts from splitting each time. At 1024
  // a chunk, 2049 entries become parts of 1024, 1024 and 1.
  if (entries.size() <= 2 * chunkEntries_) return;
  std::vector<Chunk> parts;
  for (std::size_t from = 0; from < entries.size(); from += chunkEntries_) {
    const auto begin = entries.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(entries.size(), from + chunkEntries_));
    const Position front = *begin;
    auto part = std::make_shared<Entries>(begin, end);
    for (Position& entry : *part) entry -= front;
    parts.push_back({std::move(part), chunks_[chunk].base + front, 0});
  }
  // This may free the vector that `entries` refers to, so all parts are built before it.
  chunks_[chunk] = std::move(parts.front());
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1,
                 std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
}

}  // namespace mirelta
