// Where the results go, written in large blocks on a thread of their own: standard output, or a
// named file written the way the editor saves: symbolic links followed to the file they reach,
// which is written into a temporary file beside it, flushed to the disk and renamed over it only
// when the whole run succeeded. Until then an existing file stays whole; a failed run (an
// exception, or a signal that ends the program) removes the temporary file. The new file keeps
// the old one's permissions, and its owner where the run may set it. A device, pipe or socket
// is written in place, never replaced, and so is a descriptor the program was given
// (/dev/stdout, /dev/fd/N).
//
// A broken pipe on standard output ends the program quietly: SIGPIPE keeps its default action,
// so the process ends as `head` expects (status 141 in a shell), as seqkit's does; where SIGPIPE
// is ignored, the EPIPE write error ends it with status 141 without a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/big_buffer.h"
#include "cli/write_behind.h"

namespace mirelta::cli {

inline constexpr int kBrokenPipeStatus = 128 + 13;

class OutputFile {
 public:
  /// Standard output for an empty `path`; else creates the temporary file now, so that an
  /// unwritable folder fails before any input is read. Throws CliError naming the target.
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(std::string_view bytes);
  void Put(char byte) {
    if (used_ == kBlockSize) Flush();
    buffer_[used_++] = byte;
  }
  /// Room for `count` bytes, 2 MB at most, after what is buffered: the caller writes them there
  /// and then keeps them with Advance(count).
  char* Room(std::size_t count) {
    if (count > kBlockSize - used_) Flush();
    return buffer_ + used_;
  }
  void Advance(std::size_t count) { used_ += count; }
  /// A text written piece by piece in lines of `width` bytes (0: one line), each ended by LF:
  /// StartLines, any number of WriteLinePiece, then EndLines. An empty text makes no line,
  /// unless `emptyLine` asks EndLines for one.
  void StartLines(std::size_t width) {
    lineWidth_ = width;
    column_ = 0;
    anyLine_ = false;
  }
  void WriteLinePiece(std::string_view piece);
  void EndLines(bool emptyLine);

  /// Writes what is buffered; for a file, also syncs it and renames it over the target.
  void Commit();

 private:
  static constexpr std::size_t kBlockSize = std::size_t{2} << 20;  // one huge page

  /// Hands the full buffer to the writing thread and goes on in the other one.
  void Flush();
  /// Has the disk start on the bytes written since the last call, every few megabytes.
  void StartWriteback();
  void WriteAll(const char* bytes, std::size_t count);
  [[noreturn]] void Fail(int error) const;

  std::string path_;      // as given, for errors; empty: standard output
  std::string target_;    // the file that path_ reaches through its links
  std::string tempPath_;  // the temporary file while it exists
  bool inPlace_ = false;  // target_ is a special file, written through fd_ itself
  int fd_ = 1;
  BigBuffer blocks_[2];  // of kBlockSize: one filled while the other is written
  int filling_ = 0;
  char* buffer_ = nullptr;  // blocks_[filling_]; used_ bytes of it hold output
  std::size_t used_ = 0;
  std::unique_ptr<WriteBehind> writer_;  // from the first full block on
  // Bytes written to the file so far, and the first byte the disk has not been asked to write:
  // the writing thread's, once there is one.
  std::uint64_t written_ = 0;
  std::uint64_t writebackFrom_ = 0;
  std::size_t lineWidth_ = 0;
  std::size_t column_ = 0;  // bytes of the current line written; 0 also before any line
  bool anyLine_ = false;    // whether the text written since StartLines has any byte
};

}  // namespace mirelta::cli
