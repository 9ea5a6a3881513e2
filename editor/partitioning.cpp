#include "editor/partitioning.h"

#include <algorithm>

namespace mirelta {

Partitioning::Partitioning() : starts_{0, 0}, stepPartition_(1) {}

void Partitioning::Restart(Position expectedCount) {
  const std::size_t needed = static_cast<std::size_t>(expectedCount) + 1;
  // Storage of a much larger text is given back; storage that fits is kept, already touched.
  if (starts_.capacity() > 2 * needed + 4096) std::vector<Position>().swap(starts_);
  starts_.clear();
  starts_.reserve(needed);
  stepPartition_ = -1;
  stepLength_ = 0;
}

Partitioning::Position Partitioning::Find(Position position) const {
  Position low = 0;
  Position high = Count() - 1;
  while (low < high) {
    Position middle = low + (high - low + 1) / 2;
    if (Start(middle) <= position) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

void Partitioning::Shift(Position partition, Position delta) {
  if (delta == 0) return;
  if (stepLength_ == 0) {
    stepPartition_ = partition;
    stepLength_ = delta;
    return;
  }
  if (partition >= stepPartition_) {
    ApplyStep(partition);
    stepLength_ += delta;
  } else if (partition >= stepPartition_ - Count() / 10) {
    // Close before the pending step: take the step back over the few partitions between.
    BackStep(partition);
    stepLength_ += delta;
  } else {
    ApplyStep(Count());
    stepPartition_ = partition;
    stepLength_ = delta;
  }
  if (stepLength_ == 0) stepPartition_ = Count();
}

void Partitioning::Insert(Position partition, std::span<const Position> starts) {
  if (starts.empty()) return;
  // The new starts are final, so every entry before them must be final too.
  if (stepPartition_ < partition) ApplyStep(partition - 1);
  starts_.insert(starts_.begin() + partition, starts.begin(), starts.end());
  stepPartition_ += static_cast<Position>(starts.size());
}

void Partitioning::Erase(Position partition, Position count) {
  if (count <= 0) return;
  starts_.erase(starts_.begin() + partition, starts_.begin() + partition + count);
  if (stepPartition_ >= partition) stepPartition_ = std::max(partition - 1, stepPartition_ - count);
}

void Partitioning::ApplyStep(Position upTo) {
  for (Position i = stepPartition_ + 1; i <= upTo; ++i) {
    starts_[static_cast<std::size_t>(i)] += stepLength_;
  }
  stepPartition_ = upTo;
  if (stepPartition_ >= Count()) {
    stepPartition_ = Count();
    stepLength_ = 0;
  }
}

void Partitioning::BackStep(Position downTo) {
  for (Position i = downTo + 1; i <= stepPartition_; ++i) {
    starts_[static_cast<std::size_t>(i)] -= stepLength_;
  }
  stepPartition_ = downTo;
}

}  // namespace mirelta
