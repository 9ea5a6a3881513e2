// The blocks of a ByteSource, read on a thread of their own a few blocks ahead of the reader,
// so that copying the file from the page cache (or inflating gzip) runs beside the work on
// the blocks before. A file that fits in one block is read without a thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/big_buffer.h"
#include "cli/byte_source.h"

namespace mirelta::cli {

class ReadAhead {
 public:
  explicit ReadAhead(ByteSource& source);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  /// Stops the reading thread, whatever it is waiting for.
  ~ReadAhead();

  /// The next block of the input, empty at its end; valid until the next call. Rethrows the
  /// error that ended the reading (a CliError) once the blocks read before it are taken.
  std::string_view Next();
  /// The source's bytesRead() when the block last returned was read.
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  static constexpr int kSlots = 3;  // one block in use, two read ahead
  struct Slot {
    BigBuffer bytes;
    std::uint64_t bytesRead = 0;
  };

  void ReadBlocks();

  ByteSource& source_;
  Slot slots_[kSlots];
  std::mutex mutex_;
  std::condition_variable changed_;
  int filled_ = 0;     // slots read and not yet taken, from taken_ + 1 on (guarded by mutex_)
  bool ended_ = false;  // the reading thread is done (guarded)
  bool stopping_ = false;  // (guarded)
  std::exception_ptr error_;  // what ended the reading, if it failed (guarded)
  int taken_ = -1;  // the slot last returned by Next (reader's side only)
  bool holding_ = false;  // whether taken_ still holds a block
  std::uint64_t bytesRead_ = 0;
  std::thread thread_;
};

}  // namespace mirelta::cli
