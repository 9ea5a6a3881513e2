#include "editor/text_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "base/progress.h"
#include "editor/byte_scan.h"
#include "editor/editor_error.h"
#include "editor/held_text.h"
#include "editor/window_reader.h"

namespace mirelta {

namespace {

using Position = std::int64_t;

/// The bytes a save writes between two looks at its progress: a cancel takes effect within
/// one of them. A text not in one block is made this many bytes at a time, the next part while
/// this one is written.
constexpr Position kSaveChunk = Position{4} << 20;

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }
  /// Closes now and tells whether that succeeded (a delayed write error shows here).
  bool Close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0;
  }

 private:
  int descriptor_;
};

bool WriteFully(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

/// Writes `text` in chunks, telling `progress` (when given) the bytes written after each and
/// stopping with WorkCancelled once it is cancelled. Throws WriteFailed when a write fails.
/// A chunk in one block is written from where it lies; any other is made while the one before
/// it is written.
void WriteChunks(int file, const TextSource& text, Progress* progress) {
  const Position length = text.Length();
  if (progress) progress->SetTotal(length);
  WindowReader reader(text, 0, length, kSaveChunk);
  Position written = 0;
  for (std::string_view chunk; !(chunk = reader.Next()).empty();) {
    if (!WriteFully(file, chunk)) throw EditorError::WriteFailed();
    written += static_cast<Position>(chunk.size());
    if (progress) {
      progress->SetDone(written);
      if (progress->Cancelled()) throw WorkCancelled();
    }
  }
}

/// The folder part of a path with its final slash ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The file that writing to `name` reaches: symbolic links followed, the last one too even
/// when its target does not exist yet. Empty for a loop of links.
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 256, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + target;
  }
  return {};
}

/// Writes `text` over the file at `path` in place. Throws the save errors; a cancel leaves
/// what was written so far.
void WriteInPlace(const std::string& path, const TextSource& text, const std::string& name,
                  Progress* progress) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (file.get() < 0) throw EditorError::CannotCreate(name);
  WriteChunks(file.get(), text, progress);
  if (!file.Close()) throw EditorError::WriteFailed();
}

/// Reads one file for a load: tells `progress` (when given) the bytes read, and stops with
/// WorkCancelled once it is cancelled. A pipe or a device is waited on in short spells, so that
/// a cancel takes effect while no byte comes.
class LoadReader {
 public:
  LoadReader(int file, bool regular, Progress* progress)
      : file_(file), regular_(regular), progress_(progress) {}

  /// Up to `count` bytes; from a regular file fewer only at its end, from anything else what
  /// has come (none only at the end). Throws EditorError::ReadFailed.
  Position Read(char* to, Position count) {
    Position done = 0;
    while (done < count) {
      if (progress_ && progress_->Cancelled()) throw WorkCancelled();
      if (!regular_ && !BytesCome()) continue;
      const ssize_t got =
          ::read(file_, to + done, static_cast<std::size_t>(std::min(count - done, kStep)));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw EditorError::ReadFailed();
      if (got == 0) break;
      done += got;
      if (progress_) progress_->SetDone(progress_->Done() + got);
      if (!regular_) break;
    }
    return done;
  }

  /// Back to the start of the file, to read it again.
  void Rewind() {
    if (::lseek(file_, 0, SEEK_SET) != 0) throw EditorError::ReadFailed();
    if (progress_) progress_->SetDone(0);
  }

  void SetTotal(Position total) {
    if (progress_) progress_->SetTotal(total);
  }

  /// Storage for `length` bytes, its fresh memory faulted in under the progress, which then
  /// counts the read from none of `total` bytes: Cancel takes effect while the memory comes,
  /// most of a big load's time here.
  TextStorage StorageFor(Position length, Position total) {
    TextStorage storage = TextStorage::For(length, progress_);
    if (progress_) {
      progress_->SetTotal(total);
      progress_->SetDone(0);
    }
    return storage;
  }

 private:
  /// The bytes read between two looks at the progress.
  static constexpr Position kStep = Position{8} << 20;

  /// Waits a moment for bytes (or the end) to come; false when none came.
  bool BytesCome() const {
    pollfd wait{file_, POLLIN, 0};
    return ::poll(&wait, 1, 100) != 0;
  }

  int file_;
  bool regular_;
  Progress* progress_;
};

/// Looks for a NUL within the first `limit` bytes of the file, reading from its start.
/// Returns its offset or -1.
Position FindNul(LoadReader& reader, Position limit) {
  std::unique_ptr<char[]> chunk(new char[1 << 20]);
  Position offset = 0;
  while (offset < limit) {
    const Position wanted = std::min<Position>(1 << 20, limit - offset);
    const Position got = reader.Read(chunk.get(), wanted);
    const std::size_t nul =
        scan::FindByte(std::string_view(chunk.get(), static_cast<std::size_t>(got)), '\0');
    if (nul != scan::kNotFound) return offset + static_cast<Position>(nul);
    if (got < wanted) break;
    offset += got;
  }
  return -1;
}

/// The bytes read from a file, in storage with room for typing after them.
struct FileImage {
  TextStorage storage;
  Position length = 0;
  /// The line breaks of the bytes up to a NUL, when counted as they were read.
  std::optional<scan::LineBreakCounts> breaks;
  bool cut = false;  // a NUL ended the bytes read

  std::string_view Bytes() const {
    return {storage.bytes.get(), static_cast<std::size_t>(length)};
  }
};

/// Reads a regular file of `size` bytes (its size now) up to its first NUL, a piece at a time,
/// counting each piece's line breaks while it is in the cache. Throws std::bad_alloc.
FileImage ReadSized(LoadReader& reader, Position size, std::uint64_t capacity) {
  Position wanted = size;
  if (static_cast<std::uint64_t>(wanted) > capacity) {
    // Only a NUL early enough can cut the text down to the capacity.
    reader.SetTotal(static_cast<Position>(capacity) + 1);
    const Position nul = FindNul(reader, static_cast<Position>(capacity) + 1);
    if (nul < 0) throw EditorError::Capacity();
    reader.Rewind();
    wanted = nul + 1;
  }
  // Room for the line breaks a text of lines of 32 bytes or more makes CR LF in place.
  FileImage image;
  image.storage = reader.StorageFor(wanted + wanted / 32, wanted);
  constexpr Position kPiece = Position{1} << 20;
  scan::LineBreakCounts breaks;
  bool crLast = false;
  while (image.length < wanted) {
    char* piece = image.storage.bytes.get() + image.length;
    const Position got = reader.Read(piece, std::min(kPiece, wanted - image.length));
    std::string_view bytes(piece, static_cast<std::size_t>(got));
    const std::size_t nul = scan::FindByte(bytes, '\0');
    if (nul != scan::kNotFound) bytes = bytes.substr(0, nul);
    const scan::LineBreakCounts counts = scan::CountLineBreaks(bytes);
    breaks.pairs += counts.pairs;
    breaks.loneCr += counts.loneCr;
    breaks.loneLf += counts.loneLf;
    // A CR LF pair split between two pieces was counted as a lone CR and a lone LF.
    if (crLast && !bytes.empty() && bytes.front() == '\n') {
      --breaks.loneCr;
      --breaks.loneLf;
      ++breaks.pairs;
    }
    crLast = !bytes.empty() && bytes.back() == '\r';
    image.length += static_cast<Position>(bytes.size());
    if (nul != scan::kNotFound) {
      image.cut = true;
      break;
    }
    if (got == 0) break;
  }
  image.breaks = breaks;
  return image;
}

/// Reads a pipe, a device or a file whose size the system does not tell until its end, or
/// until a NUL, after which nothing counts. Throws std::bad_alloc.
FileImage ReadUntilEnd(LoadReader& reader, std::uint64_t capacity) {
  FileImage image;
  while (true) {
    if (image.length == image.storage.size) {
      TextStorage larger = TextStorage::For(std::max<Position>(image.storage.size * 2, 1 << 16));
      if (image.length > 0) {
        std::memcpy(larger.bytes.get(), image.storage.bytes.get(),
                    static_cast<std::size_t>(image.length));
      }
      image.storage = std::move(larger);
    }
    char* end = image.storage.bytes.get() + image.length;
    const Position got = reader.Read(end, image.storage.size - image.length);
    image.length += got;
    if (got == 0 || scan::FindByte(std::string_view(end, static_cast<std::size_t>(got)), '\0') !=
                        scan::kNotFound) {
      return image;
    }
    if (static_cast<std::uint64_t>(image.length) > capacity) throw EditorError::Capacity();
  }
}

}  // namespace

std::string_view FileText::Text() const {
  return {storage_.bytes.get(), static_cast<std::size_t>(length_)};
}

FileText FileText::Held(TextStorage storage, std::int64_t length, bool holdsLineBreak) {
  FileText text;
  text.storage_ = std::move(storage);
  text.length_ = length;
  text.holdsLineBreak_ = holdsLineBreak;
  return text;
}

TextStorage FileText::TakeStorage() && {
  TextStorage storage = std::move(storage_);
  *this = FileText{};
  return storage;
}

FileText ReadTextFile(const std::string& name, std::uint64_t capacity, Progress* progress) {
  FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw EditorError::CannotOpen(name);
  struct stat status;
  if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
    throw EditorError::CannotOpen(name);
  }
  LoadReader reader(file.get(), S_ISREG(status.st_mode), progress);
  FileImage image = CapacityChecked([&] {
    return S_ISREG(status.st_mode) && status.st_size > 0
               ? ReadSized(reader, status.st_size, capacity)
               : ReadUntilEnd(reader, capacity);
  });
  file.Close();

  // An editor's rules: cut at a NUL, every line break as CR LF, in place when the room allows.
  const HeldText held = image.breaks
                            ? HeldText::Counted(image.Bytes(), *image.breaks, image.cut, capacity)
                            : HeldText::Of(image.Bytes(), capacity);
  FileText text;
  text.length_ = held.length;
  text.changes_ = held.cut;
  text.holdsLineBreak_ = held.lineBreaks > 0;
  if (held.length <= image.storage.size) {
    if (held.hasLoneBreaks) {
      NormaliseInPlace(image.storage.bytes.get(), held.kept.size(),
                       static_cast<std::size_t>(held.length));
    }
    text.storage_ = std::move(image.storage);
  } else {
    text.storage_ = CapacityChecked([&] { return TextStorage::For(held.length); });
    held.WriteTo(text.storage_.bytes.get());
  }
  return text;
}

void SaveTextFile(std::string_view text, const std::string& name, Progress* progress) {
  SaveTextFile(ContiguousSource(text), name, progress);
}

void SaveTextFile(const TextSource& text, const std::string& name, Progress* progress) {
  const std::string target = FollowLinks(name);
  if (target.empty() || target.back() == '/') throw EditorError::CannotCreate(name);
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) throw EditorError::CannotCreate(name);

  if (exists && !S_ISREG(status.st_mode)) {
    // A device, pipe or socket is written in place; replacing it would remove the node.
    WriteInPlace(target, text, name, progress);
    return;
  }
  if (exists && ::access(target.c_str(), W_OK) != 0) throw EditorError::CannotCreate(name);

  // The new text goes to a temporary file beside the target, which replaces the target only
  // once it is written whole: a failed save leaves the old file as it was.
  const std::string folder = FolderOf(target);
  std::string temporary = folder + "." + target.substr(folder.size(), 200) + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) {
    // A folder that takes no new file may still hold a writable target: write it in place,
    // as a save without the temporary file would.
    if (exists && (errno == EACCES || errno == EPERM)) {
      return WriteInPlace(target, text, name, progress);
    }
    throw EditorError::CannotCreate(name);
  }
  bool renamed = false;
  struct RemoveUnlessRenamed {
    const std::string& path;
    const bool& renamed;
    ~RemoveUnlessRenamed() {
      if (!renamed) ::unlink(path.c_str());
    }
  } cleanup{temporary, renamed};

  if (exists) {
    // Keeps the owner where the saver may (root). A file the saver then owns does not take
    // over set-user or set-group bits meant for another owner.
    const bool sameOwner = ::fchown(file.get(), status.st_uid, status.st_gid) == 0;
    ::fchmod(file.get(), status.st_mode & (sameOwner ? 07777 : 0777));
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.get(), 0666 & ~mask);
  }
  WriteChunks(file.get(), text, progress);
  if (::fsync(file.get()) != 0 || !file.Close()) throw EditorError::WriteFailed();
  // A cancel while the bytes went to disk still leaves the old file.
  if (progress && progress->Cancelled()) throw WorkCancelled();
  if (::rename(temporary.c_str(), target.c_str()) != 0) throw EditorError::CannotCreate(name);
  renamed = true;
  // Makes the rename itself durable; a folder that cannot be synced still holds the file.
  FileDescriptor folderFile(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFile.get() >= 0) ::fsync(folderFile.get());
}

}  // namespace mirelta
