/*
 * Runs a write function on a thread of its own, one block at a time. A non-null bytes_ marks a
 * block as pending or being written, and Start, Wait and the destructor all wait for it to become
 * null.
 */
#include "cli/write_behind.h"

namespace mirelta::cli {

WriteBehind::WriteBehind(std::function<void(const char*, std::size_t)> write)
    : write_(std::move(write)), thread_([this] { WriteBlocks(); }) {}

WriteBehind::~WriteBehind() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return bytes_ == nullptr; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehind::WriteBlocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || bytes_ != nullptr; });
    if (bytes_ == nullptr) return;
    // Unlocked during the write, so the caller can go on meanwhile.
    lock.unlock();
    std::exception_ptr error;
    try {
      write_(bytes_, count_);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error && !error_) error_ = error;
    // Cleared after a failure too, or waiting callers would hang.
    bytes_ = nullptr;
    changed_.notify_all();
  }
}

// The bytes are not copied: they must stay unchanged until a later Start or Wait returns, and must
// not be null.
void WriteBehind::Start(const char* bytes, std::size_t count) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return bytes_ == nullptr; });
    if (error_) std::rethrow_exception(error_);
    bytes_ = bytes;
    count_ = count;
  }
  changed_.notify_all();
}

void WriteBehind::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return bytes_ == nullptr; });
  // error_ is never cleared, so later calls throw it again.
  if (error_) std::rethrow_exception(error_);
}

}  // namespace mirelta::cli
