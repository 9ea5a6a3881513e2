// A file opened for reading, closed with its owner, with the reads that genome/ needs: whole
// blocks at an offset, and the file's size and time. Failures are GenomeErrors naming it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace mirelta::genome {

class OpenFile {
 public:
  /// Opens `path` (a regular file). Throws GenomeError.
  explicit OpenFile(std::string path);
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  OpenFile(OpenFile&& other) noexcept;
  ~OpenFile();

  const std::string& path() const { return path_; }
  std::uint64_t size() const { return static_cast<std::uint64_t>(status_.st_size); }
  const struct stat& status() const { return status_; }

  /// Up to `count` bytes from `offset` into `out`, fewer only at the file's end.
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t count) const;
  /// The next up to `count` bytes from where the last Read ended; 0 at the end.
  std::size_t Read(char* out, std::size_t count);
  /// Tells the kernel the file is read from start to end.
  void WillReadInOrder() const;

 private:
  std::string path_;
  int fd_ = -1;
  struct stat status_ {};
};

/// The whole of a small file (an index), or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace mirelta::genome
