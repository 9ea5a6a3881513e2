#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

/// The program's own file descriptor that `path` names (/dev/stdout, /dev/fd/1, ...), or -1.
int OwnDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder) || path.size() == folder.size()) continue;
    int fd = -1;
    const char* end = path.data() + path.size();
    const auto [last, error] = std::from_chars(path.data() + folder.size(), end, fd);
    if (error == std::errc() && last == end) return fd;
  }
  return -1;
}

/// The file that writing to `path` reaches: symbolic links followed, the last one too when its
/// target does not exist yet, so that the link stays and its target gets the output.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    std::string target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 256, '\0');
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return at;
    target.resize(static_cast<std::size_t>(length));
    at = target.front() == '/' ? target : at.substr(0, at.rfind('/') + 1) + target;
  }
  throw CliError(path, std::strerror(ELOOP));
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
  blocks_[0].resize(kBlockSize);
  buffer_ = blocks_[0].data();
  if (path_.empty()) return;
  // A descriptor the program was given is written where it stands, as the shell opened it
  // (appending, say), whatever it leads to.
  if (const int own = OwnDescriptor(path_); own >= 0) {
    fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) Fail(errno);
    inPlace_ = true;
    return;
  }
  struct stat target {};
  const bool exists = ::stat(path_.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) Fail(EISDIR);
  if (exists && !S_ISREG(target.st_mode)) {
    // A device, pipe or socket is written in place: replacing it would remove the node.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
    inPlace_ = true;
    return;
  }
  target_ = FollowLinks(path_);
  // A file the user may not write is not replaced either, as the shell's ">" would not.
  if (exists && ::access(target_.c_str(), W_OK) != 0) Fail(errno);
  std::string pattern = FolderOf(target_) + "/." + BaseName(target_) + ".XXXXXX";
  if (pattern.size() >= sizeof gTempPath) Fail(ENAMETOOLONG);
  // The signals that end a run wait while the temporary file is made and recorded, so that
  // their handler always knows it.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&ending, signal);
    // A signal the run was started ignoring (SIGHUP under nohup, SIGINT in a background job)
    // stays ignored: it does not end the run.
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) std::signal(signal, RemoveTempAndDie);
  }
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  const int error = errno;
  if (fd_ >= 0) {
    std::memcpy(gTempPath, pattern.c_str(), pattern.size() + 1);
    gTempLive = true;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (fd_ < 0) Fail(error);
  tempPath_ = pattern;
  if (exists) {
    // The target keeps its owner where the run may give it (as root) and its permissions; a
    // file left to another owner does not take set-user or set-group bits meant for the first.
    const bool sameOwner = ::fchown(fd_, target.st_uid, target.st_gid) == 0;
    ::fchmod(fd_, target.st_mode & (sameOwner ? 07777 : 0777));
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
}

OutputFile::~OutputFile() {
  writer_.reset();
  if (inPlace_ && fd_ >= 0) ::close(fd_);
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
  if (inPlace_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    return;
  }
  if (tempPath_.empty()) return;
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(tempPath_.c_str(), target_.c_str()) != 0) Fail(errno);
  tempPath_.clear();
  gTempLive = false;
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace mirelta::cli
