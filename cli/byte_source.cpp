/*
 * Delivers the bytes of a file or standard input, inflating them if the first two are the gzip
 * magic. The constructor reads those two bytes into raw_, so Read must hand out what raw_ holds
 * before it reads plain input again. Gzip input stays in raw_ until Inflate consumes it, with
 * memberEnded_ carrying the state between members from one call to the next. Each wait goes
 * through ReadSome, which a byte in the wake-up pipe ends for good.
 */
#include "cli/byte_source.h"

#include <fcntl.h>
#include <poll.h>
#include <isa-l/igzip_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "cli/cli_error.h"

namespace mirelta::cli {

namespace {

constexpr std::size_t kBlock = std::size_t{2} << 20;
constexpr std::size_t kSmallBlock = std::size_t{64} << 10;

bool StartsGzip(const char* bytes) {
  return static_cast<unsigned char>(bytes[0]) == 0x1f && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

}  // namespace

ssize_t ByteSource::ReadSome(void* out, std::size_t capacity) {
  for (;;) {
    if (wake_[0] >= 0) {
      pollfd waited[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(waited, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      // Checked before the input, so a stop wins even when data is ready too; the 0 then looks
      // like the end of the input to the callers.
      if (waited[1].revents != 0) return 0;
    }
    const ssize_t count = ::read(fd_, out, capacity);
    if (count >= 0 || errno != EINTR) return count;
  }
}

void ByteSource::StopReading() {
  if (wake_[1] < 0) return;
  const char byte = 0;
  // The byte stays in the pipe: every later read sees it too. A full pipe has one already.
  [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
}

ByteSource::ByteSource(const std::string& path) {
  if (path == "-") {
    name_ = "standard input";
    fd_ = STDIN_FILENO;
  } else {
    name_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail(std::strerror(errno));
    ownsFd_ = true;
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) Fail(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) Fail(std::strerror(EISDIR));
  if (S_ISREG(status.st_mode)) fileSize_ = static_cast<std::uint64_t>(status.st_size);
  // Without a wake-up pipe a stopped reader waits for the input as before.
  if (!S_ISREG(status.st_mode) && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_[0] = wake_[1] = -1;
  }
  // A pipe has fileSize_ 0, so the size alone would give it the small block; only a regular file
  // under 64 KB gets that.
  blockSize_ = S_ISREG(status.st_mode) && fileSize_ < kSmallBlock ? kSmallBlock : kBlock;
  raw_.resize(blockSize_);
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);

  // A pipe may deliver a single byte at first, so this reads on until there are two or the input
  // ends.
  Fill(2);
  if (rawEnd_ - rawBegin_ >= 2 && StartsGzip(raw_.data() + rawBegin_)) {
    inflater_ = std::make_unique<inflate_state>();
    isal_inflate_init(inflater_.get());
    inflater_->crc_flag = ISAL_GZIP;
  }
}

ByteSource::~ByteSource() {
  if (ownsFd_) ::close(fd_);
  for (const int end : wake_) {
    if (end >= 0) ::close(end);
  }
}

void ByteSource::Fail(const std::string& reason) const { throw CliError(name_, reason); }

void ByteSource::Fill(std::size_t count) {
  // Moving the unread bytes to the front makes room behind them. With one byte left at the very
  // end of a full block, the read below would otherwise get a capacity of 0, return 0 and pass for
  // the end of the input.
  if (rawBegin_ > 0 && rawEnd_ - rawBegin_ < count) {
    std::memmove(raw_.data(), raw_.data() + rawBegin_, rawEnd_ - rawBegin_);
    rawEnd_ -= rawBegin_;
    rawBegin_ = 0;
  }
  while (rawEnd_ - rawBegin_ < count && !rawEnded_) {
    const ssize_t got = ReadSome(raw_.data() + rawEnd_, blockSize_ - rawEnd_);
    if (got < 0) Fail(std::strerror(errno));
    if (got == 0) rawEnded_ = true;
    rawEnd_ += static_cast<std::size_t>(got);
    bytesRead_ += static_cast<std::uint64_t>(got);
  }
}

std::size_t ByteSource::Read(char* out, std::size_t capacity) {
  if (inflater_) return Inflate(out, capacity);
  if (rawBegin_ < rawEnd_) {
    const std::size_t count = std::min(capacity, rawEnd_ - rawBegin_);
    std::memcpy(out, raw_.data() + rawBegin_, count);
    rawBegin_ += count;
    return count;
  }
  if (rawEnded_) return 0;
  // With raw_ drained, plain input goes straight into the caller's buffer without a copy. The
  // capacity must be above 0, as a read of no bytes would set rawEnded_.
  const ssize_t got = ReadSome(out, capacity);
  if (got < 0) Fail(std::strerror(errno));
  if (got == 0) rawEnded_ = true;
  bytesRead_ += static_cast<std::uint64_t>(got);
  return static_cast<std::size_t>(got);
}

std::size_t ByteSource::Inflate(char* out, std::size_t capacity) {
  inflate_state& state = *inflater_;
  // The decoder counts its output space in 32 bits, so a larger capacity would be cut off in the
  // cast below.
  capacity = std::min<std::size_t>(capacity, UINT32_MAX);
  for (;;) {
    if (memberEnded_) {
      // Another member may follow; anything else after a complete member is damage.
      Fill(2);
      if (rawBegin_ == rawEnd_) return 0;
      if (rawEnd_ - rawBegin_ < 2 || !StartsGzip(raw_.data() + rawBegin_)) {
        Fail("damaged gzip data (unexpected bytes after the compressed data)");
      }
      isal_inflate_reset(&state);
      state.crc_flag = ISAL_GZIP;
      memberEnded_ = false;
    }
    if (rawBegin_ == rawEnd_) Fill(1);
    state.next_in = reinterpret_cast<std::uint8_t*>(raw_.data() + rawBegin_);
    state.avail_in = static_cast<std::uint32_t>(rawEnd_ - rawBegin_);
    state.next_out = reinterpret_cast<std::uint8_t*>(out);
    state.avail_out = static_cast<std::uint32_t>(capacity);
    const std::size_t offered = rawEnd_ - rawBegin_;
    const int result = isal_inflate(&state);
    // What the decoder left over stays in raw_, as it may already belong to the next member.
    rawBegin_ = rawEnd_ - state.avail_in;
    const bool consumed = state.avail_in < offered;
    const std::size_t produced = capacity - state.avail_out;
    if (result == ISAL_INCORRECT_CHECKSUM) Fail("damaged gzip data (wrong checksum)");
    if (result < 0) Fail("damaged gzip data");
    if (state.block_state == ISAL_BLOCK_FINISH) memberEnded_ = true;
    // A return of 0 would mean the end of the input, so a step without output, such as an empty
    // member, goes round again instead.
    if (produced > 0) return produced;
    if (memberEnded_) continue;
    if (rawEnded_ && (rawBegin_ == rawEnd_ || !consumed)) Fail("truncated gzip data");
    // Nothing was consumed, so the decoder needs more than it was offered. Asking for one byte
    // beyond those held, say 6 when 5 are there, forces a read; a lower count would return at
    // once.
    if (!consumed) Fill(rawEnd_ - rawBegin_ + 1);
  }
}

}  // namespace mirelta::cli
