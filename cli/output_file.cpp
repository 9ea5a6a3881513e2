#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "cli/cli_error.h"

namespace mirelta::cli {

namespace {

constexpr std::uint64_t kWritebackStep = std::uint64_t{8} << 20;

/// The temporary file a signal handler removes; the program writes one output at a time.
char gTempPath[4096];
std::atomic<bool> gTempLive{false};

extern "C" void RemoveTempAndDie(int signal) {
  if (gTempLive.load()) ::unlink(gTempPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
  blocks_[0].resize(kBlockSize);
  buffer_ = blocks_[0].data();
  if (path_.empty()) return;
  struct stat target {};
  const bool exists = ::stat(path_.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) Fail(EISDIR);
  std::string pattern = FolderOf(path_) + "/." + BaseName(path_) + ".XXXXXX";
  if (pattern.size() >= sizeof gTempPath) Fail(ENAMETOOLONG);
  // The signals that end a run wait while the temporary file is made and recorded, so that
  // their handler always knows it.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&ending, signal);
    std::signal(signal, RemoveTempAndDie);
  }
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  fd_ = ::mkstemp(pattern.data());
  const int error = errno;
  if (fd_ >= 0) {
    std::memcpy(gTempPath, pattern.c_str(), pattern.size() + 1);
    gTempLive = true;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (fd_ < 0) Fail(error);
  tempPath_ = pattern;
  // The target keeps its permissions; a new file gets the usual ones under the umask.
  mode_t mode = exists ? target.st_mode & 07777 : 0;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
}

OutputFile::~OutputFile() {
  writer_.reset();
  if (tempPath_.empty()) return;
  ::close(fd_);
  ::unlink(tempPath_.c_str());
  gTempLive = false;
}

void OutputFile::Fail(int error) const {
  throw CliError(path_.empty() ? "standard output" : path_, std::strerror(error));
}

void OutputFile::WriteAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE && path_.empty()) std::_Exit(kBrokenPipeStatus);
      Fail(errno);
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  StartWriteback();
}

void OutputFile::Flush() {
  if (!writer_) {
    blocks_[1].resize(kBlockSize);
    writer_ = std::make_unique<WriteBehind>([this](const char* bytes, std::size_t count) {
      WriteAll(bytes, count);
    });
  }
  writer_->Start(buffer_, used_);
  filling_ = 1 - filling_;
  buffer_ = blocks_[filling_].data();
  used_ = 0;
}

void OutputFile::StartWriteback() {
  // The disk writes what is written while the run goes on, so that the sync at the end waits
  // only for the last part. Errors show at that sync.
  if (tempPath_.empty() || written_ - writebackFrom_ < kWritebackStep) return;
  ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_), static_cast<off_t>(written_ - writebackFrom_),
                    SYNC_FILE_RANGE_WRITE);
  writebackFrom_ = written_;
}

void OutputFile::Write(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty record's view may have no bytes at all
  if (bytes.size() > kBlockSize - used_) {
    Flush();
    if (bytes.size() >= kBlockSize) {
      writer_->Wait();
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void OutputFile::WriteLinePiece(std::string_view piece) {
  if (piece.empty()) return;
  anyLine_ = true;
  if (lineWidth_ == 0) {
    Write(piece);
    return;
  }
  while (!piece.empty()) {
    const std::size_t count = std::min(lineWidth_ - column_, piece.size());
    if (count + 1 <= kBlockSize - used_) {
      std::memcpy(buffer_ + used_, piece.data(), count);
      used_ += count;
    } else {
      Write(piece.substr(0, count));
    }
    piece.remove_prefix(count);
    column_ += count;
    if (column_ == lineWidth_) {
      Put('\n');
      column_ = 0;
    }
  }
}

void OutputFile::EndLines(bool emptyLine) {
  const bool lineOpen = lineWidth_ == 0 ? anyLine_ : column_ > 0;
  if (lineOpen || (emptyLine && !anyLine_)) Put('\n');
  column_ = 0;
  anyLine_ = false;
}

void OutputFile::Commit() {
  if (writer_) {
    writer_->Start(buffer_, used_);
    writer_->Wait();
  } else {
    WriteAll(buffer_, used_);
  }
  used_ = 0;
  if (tempPath_.empty()) return;
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) Fail(errno);
  tempPath_.clear();
  gTempLive = false;
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace mirelta::cli
