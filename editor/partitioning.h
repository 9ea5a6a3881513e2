// Consecutive partitions of a range (the lines of a text, or the rows of its lines) as the
// ascending starts of the partitions followed by the end of the range.
//
// An edit moves every start after one partition. The move is kept pending as one step (a
// partition index and a length) and applied only when an edit or a look-up needs it, so a run
// of edits near one another costs little however many partitions follow them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace mirelta {

class Partitioning {
 public:
  using Position = std::int64_t;

  /// One empty partition at 0.
  Partitioning();

  /// Empties the partitioning (no partition at all) for a rebuild through Append.
  void Restart(Position expectedCount);
  /// Appends a start at the end (the last one appended is the end of the range). Only while
  /// building: no step is pending then.
  void Append(Position start) {
    starts_.push_back(start);
    stepPartition_ = static_cast<Position>(starts_.size()) - 1;
  }

  /// Number of partitions.
  Position Count() const { return static_cast<Position>(starts_.size()) - 1; }
  /// Start of `partition`; Start(Count()) is the end of the range.
  Position Start(Position partition) const {
    Position start = starts_[static_cast<std::size_t>(partition)];
    return partition > stepPartition_ ? start + stepLength_ : start;
  }
  Position End() const { return Start(Count()); }
  /// The last partition whose start is at most `position` (0 for a position before the first).
  Position Find(Position position) const;

  /// Moves the starts of all partitions after `partition` (and the end) by `delta`.
  void Shift(Position partition, Position delta);
  /// Inserts partitions with the given starts (already in final terms) before `partition`.
  void Insert(Position partition, std::span<const Position> starts);
  /// Removes `count` partitions from `partition` on; partition 0 stays.
  void Erase(Position partition, Position count);

 private:
  void ApplyStep(Position upTo);
  void BackStep(Position downTo);

  /// Starts of the partitions and, last, the end. Entries after stepPartition_ lack stepLength_.
  std::vector<Position> starts_;
  Position stepPartition_ = 0;
  Position stepLength_ = 0;
};

}  // namespace mirelta
