#include "editor/read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace mirelta {

namespace {

using Position = TextSource::Position;

/// Windows this large or larger end on its multiples, so that a text made in aligned pieces of
/// this size (MadeBuffer) makes each piece once, straight into the window.
constexpr Position kAlign = Position{64} << 10;

/// The bytes the worker copies between two looks at whether to stop.
constexpr Position kSlice = Position{256} << 10;

}  // namespace

ReadAhead::ReadAhead(const TextSource& text, Position from, Position to, Position step,
                     Position overlap)
    : text_(text), from_(from), to_(to), step_(step), overlap_(overlap),
      current_{from, from, from}, windowStart_(from) {}

ReadAhead::~ReadAhead() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

ReadAhead::Range ReadAhead::After(const Range& range) const {
  const Position fresh = range.end;
  Position end = fresh + step_;
  if (step_ >= kAlign) end -= end % kAlign;
  return {std::max(from_, fresh - overlap_), fresh, std::min(to_, end)};
}

ReadAhead::Job ReadAhead::CopyJob(const Range& next) {
  const int index = 1 - roomInUse_;
  if (!rooms_[index]) {
    const Position size = std::min(step_ + overlap_, to_ - from_);
    rooms_[index] = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
  }
  // The overlap is the end of the current window, which holds [current_.start, next.fresh).
  const std::string_view carried =
      view_.substr(static_cast<std::size_t>(next.start - current_.start));
  return {next, rooms_[index].get(), carried};
}

bool ReadAhead::Make(const Job& job) const {
  char* out = std::copy(job.carried.begin(), job.carried.end(), job.room);
  for (Position at = job.range.fresh; at < job.range.end;) {
    if (stop_.load(std::memory_order_relaxed)) return false;
    const Position end = std::min(job.range.end, (at / kSlice + 1) * kSlice);
    text_.Copy(at, end, out);
    out += end - at;
    at = end;
  }
  return true;
}

std::string_view ReadAhead::Next() {
  if (current_.end >= to_) return view_ = {};
  const Range next = After(current_);
  const auto size = static_cast<std::size_t>(next.end - next.start);
  if (ahead_) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return made_; });
    ahead_ = made_ = false;
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    view_ = {job_.room, size};
    roomInUse_ = 1 - roomInUse_;
  } else if (const std::string_view direct = text_.Direct(next.start, next.end); !direct.empty()) {
    view_ = direct;
  } else {
    const Job job = CopyJob(next);
    Make(job);
    view_ = {job.room, size};
    roomInUse_ = 1 - roomInUse_;
  }
  current_ = next;
  windowStart_ = next.start;
  MakeNextAhead();
  return view_;
}

void ReadAhead::MakeNextAhead() {
  if (current_.end >= to_) return;
  const Range next = After(current_);
  // Bytes that lie in one block cost nothing to take when they are wanted.
  if (!text_.Direct(next.start, next.end).empty()) return;
  const Job job = CopyJob(next);
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread(&ReadAhead::Work, this);
    } catch (const std::system_error&) {
      return;  // no thread to be had: Next copies the window itself
    }
  }
  {
    std::lock_guard lock(mutex_);
    job_ = job;
    asked_ = ahead_ = true;
  }
  changed_.notify_all();
}

void ReadAhead::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return asked_ || stop_; });
    if (stop_) return;
    asked_ = false;
    const Job job = job_;
    lock.unlock();
    std::exception_ptr error;
    try {
      if (!Make(job)) return;
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    error_ = error;
    made_ = true;
    changed_.notify_all();
  }
}

}  // namespace mirelta
