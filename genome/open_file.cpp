/*
 * Holds a read-only descriptor of a regular file and reads through it, with failed opens and reads
 * thrown as GenomeErrors. The status is taken once at opening, so size() and status() do not
 * follow later changes. ReadAt leaves the descriptor's position alone, while Read moves it on.
 * ReadWholeFile works apart from the class and answers false instead of throwing.
 */
#include "genome/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "genome/genome_error.h"

namespace mirelta::genome {

OpenFile::OpenFile(std::string path) : path_(std::move(path)) {
  // Without O_NONBLOCK a FIFO with no writer would hold the open for ever; it is refused below,
  // and the flag changes nothing for a regular file.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw GenomeError(path_, std::strerror(errno));
  if (::fstat(fd_, &status_) != 0) {
    // Saved first, as close may change errno. The destructor does not run when a constructor
    // throws, so each refusal closes the descriptor itself.
    const int error = errno;
    ::close(fd_);
    throw GenomeError(path_, std::strerror(error));
  }
  if (!S_ISREG(status_.st_mode)) {
    ::close(fd_);
    throw GenomeError(path_, S_ISDIR(status_.st_mode)
                                 ? std::string(std::strerror(EISDIR))
                                 : "not a regular file: an index needs a file it can read at "
                                   "any offset");
  }
}

// The -1 left in `other` keeps its destructor from closing the descriptor that moved here.
OpenFile::OpenFile(OpenFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), status_(other.status_) {}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t OpenFile::ReadAt(std::uint64_t offset, char* out, std::size_t count) const {
  std::size_t done = 0;
  // One pread may return less than asked, so only 0 means the end: 20 bytes asked at offset 90 of
  // a 100-byte file give 10.
  while (done < count) {
    const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw GenomeError(path_, std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t OpenFile::Read(char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd_, out + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw GenomeError(path_, std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// A length of 0 reaches to the file's end. This is only advice, so its result is ignored.
void OpenFile::WillReadInOrder() const { ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL); }

bool ReadWholeFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      // An empty file is a success with `out` empty; a read error gives false and may leave part
      // of the file in `out`.
      return got == 0;
    }
    out.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace mirelta::genome
