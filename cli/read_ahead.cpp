#include "cli/read_ahead.h"

namespace mirelta::cli {

ReadAhead::ReadAhead(ByteSource& source) : source_(source) {
  // A file that one block holds is read where it is asked for: a thread would cost more than
  // it saves.
  const bool small = source_.fileSize() > 0 && source_.fileSize() <= source_.blockSize();
  for (int slot = 0; slot < (small ? 1 : kSlots); ++slot) slots_[slot].bytes.resize(source_.blockSize());
  if (!small) thread_ = std::thread([this] { ReadBlocks(); });
}

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  bool reading = false;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    reading = !ended_;
  }
  changed_.notify_all();
  // A thread waiting for more of a pipe returns at once, not when the writer writes or ends.
  if (reading) source_.StopReading();
  thread_.join();
}

void ReadAhead::ReadBlocks() {
  // Slots are filled in turn; the reader frees one each time it asks for the next.
  for (int slot = 0;; slot = (slot + 1) % kSlots) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || filled_ + (holding_ ? 1 : 0) < kSlots; });
      if (stopping_) return;
    }
    std::size_t count = 0;
    std::exception_ptr error;
    slots_[slot].bytes.resize(source_.blockSize());
    try {
      count = source_.Read(slots_[slot].bytes.data(), source_.blockSize());
    } catch (...) {
      error = std::current_exception();
    }
    slots_[slot].bytes.resize(count);
    slots_[slot].bytesRead = source_.bytesRead();
    {
      std::lock_guard lock(mutex_);
      if (error) {
        error_ = error;
        ended_ = true;
      } else if (count == 0) {
        ended_ = true;
      } else {
        ++filled_;
      }
    }
    changed_.notify_all();
    if (error || count == 0) return;
  }
}

std::string_view ReadAhead::Next() {
  if (!thread_.joinable()) {
    BigBuffer& bytes = slots_[0].bytes;
    bytes.resize(source_.blockSize());
    bytes.resize(source_.Read(bytes.data(), source_.blockSize()));
    bytesRead_ = source_.bytesRead();
    return bytes.view();
  }
  std::unique_lock lock(mutex_);
  holding_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return filled_ > 0 || ended_; });
  if (filled_ == 0) {
    if (error_) std::rethrow_exception(error_);
    return {};
  }
  --filled_;
  holding_ = true;
  taken_ = (taken_ + 1) % kSlots;
  bytesRead_ = slots_[taken_].bytesRead;
  return slots_[taken_].bytes.view();
}

}  // namespace mirelta::cli
