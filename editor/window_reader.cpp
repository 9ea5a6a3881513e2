#include "editor/window_reader.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace mirelta {

namespace {

using Position = TextSource::Position;

/// Windows this large or larger end on its multiples, so that a text made in aligned pieces of
/// this size (MadeBuffer) makes each piece once, straight into the window.
constexpr Position kAlign = Position{64} << 10;

/// The bytes a thread copies of a window ahead at a time: the most that a caller that stops
/// waits for.
constexpr Position kSlice = Position{256} << 10;

}  // namespace

WindowReader::WindowReader(const TextSource& text, Position from, Position to, Position step,
                     Position overlap)
    : text_(text), from_(from), to_(to), step_(step), overlap_(overlap),
      current_{from, from, from}, windowStart_(from) {}

WindowReader::~WindowReader() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

WindowReader::Range WindowReader::After(const Range& range) const {
  const Position fresh = range.end;
  Position end = fresh + step_;
  if (step_ >= kAlign) end -= end % kAlign;
  return {std::max(from_, fresh - overlap_), fresh, std::min(to_, end)};
}

char* WindowReader::RoomFor(const Range& next) {
  std::unique_ptr<char[]>& room = rooms_[1 - roomInUse_];
  if (!room) {
    const Position size = std::min(step_ + overlap_, to_ - from_);
    room = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
  }
  // The overlap is the end of the current window, which holds [current_.start, next.fresh).
  const std::string_view carried =
      view_.substr(static_cast<std::size_t>(next.start - current_.start));
  std::copy(carried.begin(), carried.end(), room.get());
  return room.get();
}

std::string_view WindowReader::Next() {
  if (current_.end >= to_) return view_ = {};
  const Range next = After(current_);
  const auto size = static_cast<std::size_t>(next.end - next.start);
  if (ahead_) {
    std::unique_lock lock(mutex_);
    CopySlices(lock);
    changed_.wait(lock, [&] { return copying_ == 0; });
    ahead_ = false;
    if (error_) {
      untaken_ = aheadRange_.end;
      std::rethrow_exception(std::exchange(error_, nullptr));
    }
    view_ = {aheadRoom_, size};
    roomInUse_ = 1 - roomInUse_;
  } else if (const std::string_view direct = text_.Direct(next.start, next.end); !direct.empty()) {
    view_ = direct;
  } else {
    char* room = RoomFor(next);
    text_.Copy(next.fresh, next.end, room + (next.fresh - next.start));
    view_ = {room, size};
    roomInUse_ = 1 - roomInUse_;
  }
  current_ = next;
  windowStart_ = next.start;
  MakeNextAhead();
  return view_;
}

void WindowReader::MakeNextAhead() {
  if (current_.end >= to_) return;
  const Range next = After(current_);
  // Bytes that lie in one block cost nothing to take when they are wanted.
  if (!text_.Direct(next.start, next.end).empty()) return;
  char* room = RoomFor(next);
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread(&WindowReader::Work, this);
    } catch (const std::system_error&) {
      return;  // no thread to be had: Next copies the window itself
    }
  }
  {
    std::lock_guard lock(mutex_);
    aheadRange_ = next;
    aheadRoom_ = room;
    untaken_ = next.fresh;
  }
  ahead_ = true;
  changed_.notify_all();
}

void WindowReader::CopySlices(std::unique_lock<std::mutex>& lock) {
  while (!stop_ && !error_ && untaken_ < aheadRange_.end) {
    const Position at = untaken_;
    const Position end = std::min(aheadRange_.end, (at / kSlice + 1) * kSlice);
    char* const out = aheadRoom_ + (at - aheadRange_.start);
    untaken_ = end;
    ++copying_;
    lock.unlock();
    std::exception_ptr error;
    try {
      text_.Copy(at, end, out);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    --copying_;
    if (error && !error_) error_ = error;
  }
}

void WindowReader::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return stop_ || (!error_ && untaken_ < aheadRange_.end); });
    if (stop_) return;
    CopySlices(lock);
    changed_.notify_all();
  }
}

}  // namespace mirelta
