// Writes blocks on a thread of its own, one block behind the caller, so that copying the output
// into the page cache (and starting the disk on it) runs beside the work on the next block.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace mirelta::cli {

class WriteBehind {
 public:
  /// `write(bytes, count)` writes one block in full or throws; it runs on the writing thread.
  explicit WriteBehind(std::function<void(const char*, std::size_t)> write);
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  /// Waits for the block being written, then stops the thread.
  ~WriteBehind();

  /// Hands over a block, which must stay unchanged until the next Start or Wait; waits for the
  /// block before it first. Rethrows what a write of an earlier block threw.
  void Start(const char* bytes, std::size_t count);
  /// Waits until every block handed over is written; rethrows what a write threw.
  void Wait();

 private:
  void WriteBlocks();

  std::function<void(const char*, std::size_t)> write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const char* bytes_ = nullptr;  // the block to write, null when none (guarded by mutex_)
  std::size_t count_ = 0;
  bool stopping_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace mirelta::cli
