// Reading a whole range of a text window by window, for work that reads every byte of it
// (a save, a search with no match): the next window is made while the caller works on this
// one, so that a text made on demand costs the making on one core and the work on the other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "editor/text_source.h"

namespace mirelta {

/// Walks [from, to) of a text in windows of up to `step` bytes that the window before did not
/// hold, each window after the first starting with the last `overlap` bytes of the one before
/// (for matches across their join). A window is the bytes where they lie when the text has
/// them in one block (Direct); otherwise they are copied into one of two buffers, and while
/// the caller works on one window the next is copied on a worker thread, slice by slice. A
/// caller that wants the next window before it is made copies the slices left itself, so a
/// worker kept from its core delays nothing; one that stops early (destroys the reader)
/// waits at most for the slice in the making.
class WindowReader {
 public:
  using Position = TextSource::Position;

  /// The text must not change while the reader lives. 0 < step.
  WindowReader(const TextSource& text, Position from, Position to, Position step,
            Position overlap = 0);
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;
  ~WindowReader();

  /// The next window; empty once the range has been given whole. Valid until the next call or
  /// the end of the reader. Throws what the text's Copy throws.
  std::string_view Next();
  /// The text position of the first byte of the window Next gave last.
  Position WindowStart() const { return windowStart_; }

 private:
  /// A window: its bytes [start, end), of which those from `fresh` on are new.
  struct Range {
    Position start = 0;
    Position fresh = 0;
    Position end = 0;
  };

  /// The window after `range` (the first after the empty one at from).
  Range After(const Range& range) const;
  /// The buffer the current window does not hold, with the overlap of `next` copied to its
  /// start from the current window.
  char* RoomFor(const Range& next);
  /// Hands the window after the current one to the worker, when it is to be copied.
  void MakeNextAhead();
  /// Copies the slices of the window ahead that no thread has taken yet, until none is left,
  /// one failed or the reader stops; with `lock` held on entry and return.
  void CopySlices(std::unique_lock<std::mutex>& lock);
  void Work();

  const TextSource& text_;
  const Position from_;
  const Position to_;
  const Position step_;
  const Position overlap_;

  Range current_;          // the window Next gave last
  std::string_view view_;  // its bytes
  Position windowStart_ = 0;
  std::unique_ptr<char[]> rooms_[2];
  int roomInUse_ = 1;   // the buffer that holds view_, when it was copied
  bool ahead_ = false;  // the window after the current one is handed to the worker

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_: the window ahead, the slices taken and being copied, a failure, the end.
  Range aheadRange_;
  char* aheadRoom_ = nullptr;
  Position untaken_ = 0;  // the first byte of the window ahead no thread has taken
  int copying_ = 0;       // slices being copied
  std::exception_ptr error_;
  bool stop_ = false;
};

}  // namespace mirelta
