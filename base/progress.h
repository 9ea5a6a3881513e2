// How far a long piece of work has got, and whether the user asked it to stop: written by the
// thread that does the work, read and cancelled by the one that shows it.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

namespace mirelta {

/// Thrown by work that stopped because it was cancelled, after undoing what it had done. Not
/// an error: nothing is reported.
class WorkCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

/// The amount done of a total (bytes, for a file) and a request to stop. The work sets the
/// amounts as it goes and looks at Cancelled() between its steps.
class Progress {
 public:
  using Amount = std::int64_t;

  /// The amount the work comes to; 0 while it is not known.
  void SetTotal(Amount total) { total_ = total; }
  void SetDone(Amount done) { done_ = done; }
  Amount Total() const { return total_; }
  Amount Done() const { return done_; }

  /// Asks the work to stop.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }

 private:
  std::atomic<Amount> total_{0};
  std::atomic<Amount> done_{0};
  std::atomic<bool> cancelled_{false};
};

}  // namespace mirelta
