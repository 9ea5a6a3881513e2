// Reading a whole range of a text window by window, for work that reads every byte of it
// (a save, a search with no match): the next window is made while the caller works on this
// one, so that a text made on demand costs the making on one core and the work on the other.
#pragma once

#include <atomic>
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
/// the caller works on one window the next is copied on a worker thread. Stopping early
/// (destroying the read-ahead) waits at most for a small slice of that copy.
class ReadAhead {
 public:
  using Position = TextSource::Position;

  /// The text must not change while the read-ahead lives. 0 < step.
  ReadAhead(const TextSource& text, Position from, Position to, Position step,
            Position overlap = 0);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead();

  /// The next window; empty once the range has been given whole. Valid until the next call or
  /// the end of the read-ahead. Throws what the text's Copy throws.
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
  /// What the worker is asked to make: a window copied into `room`, beginning with `carried`
  /// (the overlap, from the window before).
  struct Job {
    Range range;
    char* room = nullptr;
    std::string_view carried;
  };

  /// The window after `range` (the first after the empty one at from).
  Range After(const Range& range) const;
  /// The window after the current one, to be copied into the buffer the current one does not
  /// hold.
  Job CopyJob(const Range& next);
  /// Copies the window `job` asks for; false when stopped first.
  bool Make(const Job& job) const;
  /// Hands the window after the current one to the worker, when it is to be copied.
  void MakeNextAhead();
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
  int roomInUse_ = 1;  // the buffer that holds view_, when it was copied

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> stop_{false};
  bool asked_ = false;  // job_ waits for the worker
  bool ahead_ = false;  // the worker has the next window, made or in the making
  bool made_ = false;   // ... and it is made (error_ tells whether that failed)
  Job job_;
  std::exception_ptr error_;
};

}  // namespace mirelta
