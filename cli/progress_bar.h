// A one-line progress bar on standard error for a long input: bytes done of the total, rate
// and time left, redrawn at most five times a second and wiped when the input is done. It
// draws only when asked to (a terminal on standard error, no -q, a file of more than 50 MB).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace mirelta::cli {

inline constexpr std::uint64_t kProgressFrom = std::uint64_t{50} << 20;

class ProgressBar {
 public:
  ProgressBar(bool shown, std::string name, std::uint64_t total);
  ~ProgressBar();

  void Update(std::uint64_t done);

  /// The bar's line for `done` bytes after `seconds`, `columns` wide at most.
  static std::string Line(const std::string& name, std::uint64_t done, std::uint64_t total,
                          double seconds, int columns);

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  std::string name_;
  std::uint64_t total_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  bool drawn_ = false;
};

}  // namespace mirelta::cli
