// The bytes of one input, a file or standard input, read in large blocks: plain as they are, or
// decompressed when they start with the gzip magic bytes (any number of gzip members one after
// another, as bgzip and `cat a.gz b.gz` make them). Decompression uses ISA-L's inflate, which
// streams block by block (libdeflate needs the whole stream in memory) and measured 2.6 times
// as fast as zlib here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

#include "base/big_buffer.h"

struct inflate_state;

namespace mirelta::cli {

class ByteSource {
 public:
  /// Opens `path`; "-" is standard input. Throws CliError naming the file.
  explicit ByteSource(const std::string& path);
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  /// Up to `capacity` bytes of the (decompressed) input into `out`; 0 only at its end.
  /// Throws CliError on a read error or damaged or truncated gzip data.
  std::size_t Read(char* out, std::size_t capacity);

  /// Makes a read that waits for input on a pipe or a terminal, now or later, return as at the
  /// input's end, for a reader that is done with the input before its end (an error in it);
  /// may be called from another thread than the one reading.
  void StopReading();

  /// The name errors carry: the path, or "standard input".
  const std::string& name() const { return name_; }
  /// The size of a regular file, else 0.
  std::uint64_t fileSize() const { return fileSize_; }
  /// The bytes read from the file so far (compressed ones for gzip).
  std::uint64_t bytesRead() const { return bytesRead_; }
  /// The size of the blocks it reads: 2 MB (one huge page), less for a small file.
  std::size_t blockSize() const { return blockSize_; }

 private:
  /// Makes at least `count` raw bytes available at rawBegin_ unless the file ends first.
  void Fill(std::size_t count);
  std::size_t Inflate(char* out, std::size_t capacity);
  [[noreturn]] void Fail(const std::string& reason) const;
  /// read(2) of the input that retries after a signal, and returns 0 once StopReading was
  /// called; -1 with errno on an error.
  ssize_t ReadSome(void* out, std::size_t capacity);

  std::string name_;
  int fd_ = -1;
  bool ownsFd_ = false;
  /// A pipe that StopReading writes to, which a read of a pipe or terminal waits on beside the
  /// input; -1 for a regular file, whose reads never wait.
  int wake_[2] = {-1, -1};
  std::uint64_t fileSize_ = 0;
  std::uint64_t bytesRead_ = 0;
  bool rawEnded_ = false;
  std::size_t blockSize_ = 0;
  BigBuffer raw_;  // blockSize_ bytes
  std::size_t rawBegin_ = 0;
  std::size_t rawEnd_ = 0;
  std::unique_ptr<inflate_state> inflater_;  // set for gzip input
  bool memberEnded_ = false;
};

}  // namespace mirelta::cli
