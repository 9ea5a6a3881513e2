#include "editor/editor_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "editor/byte_scan.h"

namespace mirelta {

namespace {

using Position = EditorModel::Position;

const char kWriteMessage[] = "Stream write error";
const char kReadMessage[] = "Stream read error";

EditorError CannotOpen(const std::string& name) { return EditorError("Cannot open file " + name); }
EditorError CannotCreate(const std::string& name) {
  return EditorError("Cannot create file " + name);
}

/// Room left after a text for typing before the storage has to grow.
Position Slack(Position length) { return length / 16 + (64 << 10); }

/// A storage larger than this for a text is given back when the text is replaced.
bool Oversized(Position storageSize, Position length) {
  return storageSize > length + length / 4 + (Position{16} << 20);
}

/// Raises a notification. The handler is called through a copy, since it may replace itself.
void Raise(const std::function<void()>& handler) {
  if (!handler) return;
  std::function<void()> call = handler;
  call();
}

void CopyBytes(char* to, const char* from, std::size_t count) {
  if (count > 0) std::memmove(to, from, count);
}

/// Where `source` continues after the line break at `at`: a CR LF pair is one break.
std::size_t AfterBreak(std::string_view source, std::size_t at) {
  return source[at] == '\r' && at + 1 < source.size() && source[at + 1] == '\n' ? at + 2 : at + 1;
}

/// Writes `source` with every line break as CR LF; `to` holds its normalised length.
void NormaliseInto(std::string_view source, char* to, bool hasLoneBreaks) {
  if (!hasLoneBreaks) {
    CopyBytes(to, source.data(), source.size());
    return;
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t at = scan::FindLineBreak(source, from);
    const std::size_t end = at == scan::kNotFound ? source.size() : at;
    CopyBytes(to, source.data() + from, end - from);
    to += end - from;
    if (at == scan::kNotFound) return;
    *to++ = '\r';
    *to++ = '\n';
    from = AfterBreak(source, at);
  }
}

/// Normalises the `length` bytes at the start of `bytes` in place, working from the end;
/// the storage holds the normalised length.
void NormaliseInPlace(char* bytes, std::size_t length, std::size_t normalisedLength) {
  std::size_t read = length;
  std::size_t write = normalisedLength;
  while (read > 0) {
    const std::size_t at = scan::FindLastLineBreak(std::string_view(bytes, read), read);
    const std::size_t runStart = at == scan::kNotFound ? 0 : at + 1;
    write -= read - runStart;
    CopyBytes(bytes + write, bytes + runStart, read - runStart);
    if (at == scan::kNotFound) break;
    // A CR found here is alone: a CR before an LF is taken with that LF.
    read = bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r' ? at - 1 : at;
    write -= 2;
    bytes[write] = '\r';
    bytes[write + 1] = '\n';
  }
}

/// Whether `source` with its line breaks normalised equals `current`, which has that length.
bool NormalisedEquals(std::string_view source, std::string_view current, bool hasLoneBreaks) {
  if (!hasLoneBreaks) return source == current;
  std::size_t from = 0;
  std::size_t compared = 0;
  while (true) {
    const std::size_t at = scan::FindLineBreak(source, from);
    const std::size_t end = at == scan::kNotFound ? source.size() : at;
    if (current.substr(compared, end - from) != source.substr(from, end - from)) return false;
    compared += end - from;
    if (at == scan::kNotFound) return true;
    if (current.substr(compared, 2) != "\r\n") return false;
    compared += 2;
    from = AfterBreak(source, at);
  }
}

std::string NormalisedCopy(std::string_view source) {
  const scan::LineBreakCounts breaks = scan::CountLineBreaks(source);
  const std::size_t lone = breaks.loneCr + breaks.loneLf;
  std::string result(source.size() + lone, '\0');
  NormaliseInto(source, result.data(), lone > 0);
  return result;
}

/// What an editor holds of `text`: the bytes before the first NUL, with every line break as
/// CR LF (`length` counts those).
struct Held {
  std::string_view kept;
  bool hasLoneBreaks;
  Position length;
  bool cut;  // by a NUL
};

/// Throws the capacity error when the held text would exceed `capacity`.
Held HeldText(std::string_view text, std::uint64_t capacity) {
  scan::LineBreakCounts breaks = scan::CountLineBreaks(text);
  const std::size_t nul = breaks.nuls > 0 ? scan::FindByte(text, '\0') : scan::kNotFound;
  const std::string_view kept = text.substr(0, nul);
  if (breaks.nuls > 0) breaks = scan::CountLineBreaks(kept);
  const Position length = static_cast<Position>(kept.size() + breaks.loneCr + breaks.loneLf);
  if (static_cast<std::uint64_t>(length) > capacity) throw EditorError::Capacity();
  return {kept, breaks.loneCr + breaks.loneLf > 0, length, nul != scan::kNotFound};
}

bool Overlaps(std::string_view text, const char* storage, Position size) {
  return storage != nullptr && text.data() < storage + size && storage < text.data() + text.size();
}

// ---- Files ----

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

/// Reads up to `count` bytes; fewer only at the end of the file. -1 on an error.
Position ReadFully(int file, char* to, Position count) {
  Position done = 0;
  while (done < count) {
    const ssize_t got = ::read(file, to + done, static_cast<std::size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool WriteFully(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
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

/// Writes `text` over the file at `path` in place. Throws the save errors.
void WriteInPlace(const std::string& path, std::string_view text, const std::string& name) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (file.get() < 0) throw CannotCreate(name);
  if (!WriteFully(file.get(), text) || !file.Close()) throw EditorError(kWriteMessage);
}

/// Looks for a NUL within the first `limit` bytes of the file, reading from its start.
/// Returns its offset or -1.
Position FindNul(int file, Position limit) {
  std::unique_ptr<char[]> chunk(new char[1 << 20]);
  Position offset = 0;
  while (offset < limit) {
    const Position wanted = std::min<Position>(1 << 20, limit - offset);
    const Position got = ReadFully(file, chunk.get(), wanted);
    if (got < 0) throw EditorError(kReadMessage);
    const std::size_t nul =
        scan::FindByte(std::string_view(chunk.get(), static_cast<std::size_t>(got)), '\0');
    if (nul != scan::kNotFound) return offset + static_cast<Position>(nul);
    if (got < wanted) break;
    offset += got;
  }
  return -1;
}

}  // namespace

EditorModel::EditorModel() = default;

// ---- Text ----

std::string_view EditorModel::Text() const {
  return {storage_.get(), static_cast<std::size_t>(length_)};
}

EditorModel::Position EditorModel::TextLength() const { return length_; }

void EditorModel::SetText(std::string_view text) {
  const auto [kept, hasLoneBreaks, newLength, cut] = HeldText(text, capacity_);
  // Text after a NUL is dropped, but it differs from the current text, which holds no NUL.
  if (!cut && newLength == length_ && NormalisedEquals(kept, Text(), hasLoneBreaks)) return;

  try {
    Storage fresh;
    if (storageSize_ < newLength || Oversized(storageSize_, newLength)) {
      try {
        fresh = Storage{std::unique_ptr<char[]>(new char[newLength + Slack(newLength)]),
                        newLength + Slack(newLength)};
      } catch (const std::bad_alloc&) {
        if (storageSize_ < newLength) throw;  // an oversized storage still serves
      }
    }
    if (fresh.bytes) {
      NormaliseInto(kept, fresh.bytes.get(), hasLoneBreaks);
      storage_ = std::move(fresh.bytes);
      storageSize_ = fresh.size;
    } else if (hasLoneBreaks && Overlaps(kept, storage_.get(), storageSize_)) {
      const std::string copy(kept);
      NormaliseInto(copy, storage_.get(), true);
    } else {
      NormaliseInto(kept, storage_.get(), hasLoneBreaks);
    }
  } catch (const std::bad_alloc&) {
    throw EditorError::Capacity();
  }
  TextReplaced(newLength);
}

void EditorModel::TextReplaced(Position newLength) {
  length_ = newLength;
  anchor_ = caret_ = 0;
  undo_.clear();
  redo_.clear();
  typingOpen_ = false;
  layout_.Invalidate();
  Raise(onScrollToTop);
  Raise(onChanged);
}

void EditorModel::Clear() {
  storage_.reset();
  storageSize_ = 0;
  length_ = 0;
  anchor_ = caret_ = 0;
  undo_.clear();
  redo_.clear();
  typingOpen_ = false;
  layout_.Release();
}

std::uint64_t EditorModel::Capacity() const { return capacity_; }

void EditorModel::SetCapacity(std::uint64_t bytes) { capacity_ = bytes; }

// ---- Selection ----

EditorModel::Position EditorModel::Mended(Position position) const {
  position = std::clamp<Position>(position, 0, length_);
  if (position > 0 && position < length_ && storage_[position - 1] == '\r' &&
      storage_[position] == '\n') {
    ++position;
  }
  return position;
}

void EditorModel::MoveSelection(Position anchor, Position caret) {
  if (anchor == anchor_ && caret == caret_) return;
  anchor_ = anchor;
  caret_ = caret;
  typingOpen_ = false;
  Raise(onSelectionChanged);
}

EditorModel::Position EditorModel::SelStart() const { return std::min(anchor_, caret_); }

EditorModel::Position EditorModel::SelLength() const {
  return anchor_ > caret_ ? anchor_ - caret_ : caret_ - anchor_;
}

EditorModel::Position EditorModel::Anchor() const { return anchor_; }

EditorModel::Position EditorModel::Caret() const { return caret_; }

void EditorModel::SetSelStart(Position p) {
  if (p == -1) {
    MoveSelection(caret_, caret_);
    return;
  }
  const Position caret = Mended(p);
  MoveSelection(caret, caret);
}

void EditorModel::SetSelLength(Position n) {
  const Position start = SelStart();
  Position end;
  if (n >= 0) {
    end = n > length_ - start ? length_ : start + n;
  } else {
    end = n < -start ? 0 : start + n;
  }
  MoveSelection(start, Mended(end));
  Raise(onScrollToCaret);
}

void EditorModel::SelectAll() { MoveSelection(0, length_); }

void EditorModel::SetSelection(Position anchor, Position caret) {
  MoveSelection(Mended(anchor), Mended(caret));
}

// ---- Rows and displayed lines ----

EditorModel::Position EditorModel::RowCount(int columns) const {
  return layout_.RowCount(Text(), Columns(columns));
}

EditorModel::Row EditorModel::RowAt(Position r, int columns) const {
  const RowLayout::Row row = layout_.RowAt(Text(), r, Columns(columns));
  return {row.start, row.end};
}

EditorModel::Position EditorModel::RowOf(Position p, int columns) const {
  return layout_.RowOf(Text(), p, Columns(columns));
}

EditorModel::Position EditorModel::LineCount(int columns) const {
  // The row after a final line break (or of an empty text) holds nothing and is not counted.
  const bool lastLineEmpty = length_ == 0 || storage_[length_ - 1] == '\n';
  return RowCount(columns) - (lastLineEmpty ? 1 : 0);
}

std::string EditorModel::Line(Position i, int columns) const {
  if (i < 0 || i >= LineCount(columns)) return {};
  const Row row = RowAt(i, columns);
  const Position length = std::min<Position>(row.end - row.start, kMaxLineRead);
  return std::string(
      Text().substr(static_cast<std::size_t>(row.start), static_cast<std::size_t>(length)));
}

// ---- Edits ----

EditorModel::Storage EditorModel::StorageFor(Position newLength) const {
  if (newLength <= storageSize_) return {};
  const Position size = newLength + Slack(newLength);
  return {std::unique_ptr<char[]>(new char[size]), size};
}

void EditorModel::ReplaceBytes(Position position, Position removeLength, std::string_view inserted,
                               std::string_view removed, Storage grown) {
  const std::size_t before = static_cast<std::size_t>(position);
  const std::size_t tail = static_cast<std::size_t>(length_ - position - removeLength);
  const char* tailFrom = storage_.get() + position + removeLength;
  char* base = grown.bytes ? grown.bytes.get() : storage_.get();
  if (grown.bytes) CopyBytes(base, storage_.get(), before);
  CopyBytes(base + before + inserted.size(), tailFrom, tail);
  CopyBytes(base + before, inserted.data(), inserted.size());
  if (grown.bytes) {
    storage_ = std::move(grown.bytes);
    storageSize_ = grown.size;
  }
  length_ = length_ - removeLength + static_cast<Position>(inserted.size());
  layout_.Replace(Text(), position, removed, static_cast<Position>(inserted.size()));
}

void EditorModel::Edit(Position position, Position removeLength, std::string_view inserted,
                       EditKind kind) {
  const Position newLength = length_ - removeLength + static_cast<Position>(inserted.size());
  // Only growth is refused: an edit that shortens a text above a lowered capacity goes through.
  if (static_cast<std::uint64_t>(newLength) > capacity_ && newLength > length_) {
    throw EditorError::Capacity();
  }
  EditStep* last = typingOpen_ && !undo_.empty() ? &undo_.back() : nullptr;
  bool merge = false;
  if (last != nullptr && last->kind == kind) {
    switch (kind) {
      case EditKind::kTyping:
        merge = last->position + static_cast<Position>(last->inserted.size()) == position;
        break;
      case EditKind::kBackspace:
        merge = last->position == position + removeLength;
        break;
      case EditKind::kDelete:
        merge = last->position == position;
        break;
      case EditKind::kOther:
        break;
    }
  }

  // Everything that can fail comes first, so that a failure changes nothing.
  Storage grown;
  std::string removed;
  std::string insertedCopy;
  std::string mergedRemoved;
  try {
    grown = StorageFor(newLength);
    removed.assign(
        Text().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(removeLength)));
    if (!merge) {
      insertedCopy.assign(inserted);
      undo_.reserve(undo_.size() + 1);
    } else if (kind == EditKind::kTyping) {
      last->inserted.reserve(last->inserted.size() + inserted.size());
    } else if (kind == EditKind::kBackspace) {
      mergedRemoved = removed + last->removed;
    } else {
      mergedRemoved = last->removed + removed;
    }
  } catch (const std::bad_alloc&) {
    throw EditorError::Capacity();
  }

  const Position anchorBefore = anchor_;
  const Position caretBefore = caret_;
  ReplaceBytes(position, removeLength, inserted, removed, std::move(grown));
  if (!merge) {
    undo_.push_back(EditStep{position, std::move(removed), std::move(insertedCopy), anchorBefore,
                             caretBefore, kind});
  } else if (kind == EditKind::kTyping) {
    last->inserted.append(inserted);
  } else {
    last->removed.swap(mergedRemoved);
    last->position = position;
  }
  redo_.clear();
  anchor_ = caret_ = position + static_cast<Position>(inserted.size());
  typingOpen_ = kind != EditKind::kOther;
  Raise(onScrollToCaret);
  Raise(onChanged);
}

void EditorModel::ReplaceSelection(std::string_view typed) {
  const std::size_t nul = scan::FindByte(typed, '\0');
  if (nul != scan::kNotFound) typed = typed.substr(0, nul);
  if (typed.empty() && SelLength() == 0) return;
  std::string bytes;
  try {
    bytes = NormalisedCopy(typed);
  } catch (const std::bad_alloc&) {
    throw EditorError::Capacity();
  }
  const bool keystroke = SelLength() == 0 && (bytes.size() == 1 || bytes == "\r\n");
  Edit(SelStart(), SelLength(), bytes, keystroke ? EditKind::kTyping : EditKind::kOther);
}

void EditorModel::DeleteBackward() {
  if (SelLength() > 0) {
    Edit(SelStart(), SelLength(), {}, EditKind::kOther);
    return;
  }
  if (caret_ == 0) return;
  const bool lineBreak =
      caret_ >= 2 && storage_[caret_ - 2] == '\r' && storage_[caret_ - 1] == '\n';
  const Position unit = lineBreak ? 2 : 1;
  Edit(caret_ - unit, unit, {}, EditKind::kBackspace);
}

void EditorModel::DeleteForward() {
  if (SelLength() > 0) {
    Edit(SelStart(), SelLength(), {}, EditKind::kOther);
    return;
  }
  if (caret_ == length_) return;
  const bool lineBreak =
      caret_ + 1 < length_ && storage_[caret_] == '\r' && storage_[caret_ + 1] == '\n';
  Edit(caret_, lineBreak ? 2 : 1, {}, EditKind::kDelete);
}

bool EditorModel::CanUndo() const { return !undo_.empty(); }

bool EditorModel::CanRedo() const { return !redo_.empty(); }

void EditorModel::Undo() {
  if (undo_.empty()) return;
  EditStep& step = undo_.back();
  const Position newLength = length_ - static_cast<Position>(step.inserted.size()) +
                             static_cast<Position>(step.removed.size());
  if (static_cast<std::uint64_t>(newLength) > capacity_ && newLength > length_) {
    throw EditorError::Capacity();
  }
  Storage grown;
  try {
    grown = StorageFor(newLength);
    redo_.reserve(redo_.size() + 1);
  } catch (const std::bad_alloc&) {
    throw EditorError::Capacity();
  }
  ReplaceBytes(step.position, static_cast<Position>(step.inserted.size()), step.removed,
               step.inserted, std::move(grown));
  anchor_ = step.anchorBefore;
  caret_ = step.caretBefore;
  redo_.push_back(std::move(step));
  undo_.pop_back();
  typingOpen_ = false;
  Raise(onScrollToCaret);
  Raise(onChanged);
}

void EditorModel::Redo() {
  if (redo_.empty()) return;
  EditStep& step = redo_.back();
  const Position newLength = length_ - static_cast<Position>(step.removed.size()) +
                             static_cast<Position>(step.inserted.size());
  if (static_cast<std::uint64_t>(newLength) > capacity_ && newLength > length_) {
    throw EditorError::Capacity();
  }
  Storage grown;
  try {
    grown = StorageFor(newLength);
    undo_.reserve(undo_.size() + 1);
  } catch (const std::bad_alloc&) {
    throw EditorError::Capacity();
  }
  ReplaceBytes(step.position, static_cast<Position>(step.removed.size()), step.inserted,
               step.removed, std::move(grown));
  anchor_ = caret_ = step.position + static_cast<Position>(step.inserted.size());
  undo_.push_back(std::move(step));
  redo_.pop_back();
  typingOpen_ = false;
  Raise(onScrollToCaret);
  Raise(onChanged);
}

// ---- Files ----

std::string_view EditorModel::FileText::Text() const {
  return {bytes_.get(), static_cast<std::size_t>(length_)};
}

void EditorModel::LoadFromFile(const std::string& name) { Adopt(ReadFile(name, capacity_)); }

void EditorModel::Adopt(FileText&& file) {
  if (!file.cut_ && file.length_ == length_ && file.Text() == Text()) return;
  const Position newLength = file.length_;
  storage_ = std::move(file.bytes_);
  storageSize_ = file.size_;
  file = FileText{};
  TextReplaced(newLength);
}

EditorModel::FileText EditorModel::ReadFile(const std::string& name, std::uint64_t capacity) {
  FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw CannotOpen(name);
  struct stat status;
  if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) throw CannotOpen(name);

  Storage image;
  Position length = 0;
  try {
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
      // One read of the size the file has now.
      Position wanted = status.st_size;
      if (static_cast<std::uint64_t>(wanted) > capacity) {
        // Only a NUL early enough can cut the text down to the capacity.
        const Position nul = FindNul(file.get(), static_cast<Position>(capacity) + 1);
        if (nul < 0) throw EditorError::Capacity();
        if (::lseek(file.get(), 0, SEEK_SET) != 0) throw EditorError(kReadMessage);
        wanted = nul + 1;
      }
      image.size = wanted + Slack(wanted);
      image.bytes.reset(new char[image.size]);
      length = ReadFully(file.get(), image.bytes.get(), wanted);
      if (length < 0) throw EditorError(kReadMessage);
    } else {
      // A pipe, a device or a file whose size the system does not tell: read until its end,
      // or until a NUL, after which nothing counts.
      while (true) {
        if (length == image.size) {
          const Position size = std::max<Position>(image.size * 2, 1 << 16);
          std::unique_ptr<char[]> larger(new char[size]);
          CopyBytes(larger.get(), image.bytes.get(), static_cast<std::size_t>(length));
          image = Storage{std::move(larger), size};
        }
        const Position got = ReadFully(file.get(), image.bytes.get() + length, image.size - length);
        if (got < 0) throw EditorError(kReadMessage);
        const std::string_view chunk(image.bytes.get() + length, static_cast<std::size_t>(got));
        length += got;
        if (got == 0 || scan::FindByte(chunk, '\0') != scan::kNotFound) break;
        if (static_cast<std::uint64_t>(length) > capacity) throw EditorError::Capacity();
      }
    }
  } catch (const std::bad_alloc&) {
    throw EditorError::Capacity();
  }
  file.Close();

  // SetText's rules: cut at a NUL, every line break as CR LF, in place when the room allows.
  const auto [kept, hasLoneBreaks, newLength, cut] =
      HeldText(std::string_view(image.bytes.get(), static_cast<std::size_t>(length)), capacity);
  FileText text;
  text.length_ = newLength;
  text.cut_ = cut;
  if (newLength <= image.size) {
    if (hasLoneBreaks) {
      NormaliseInPlace(image.bytes.get(), kept.size(), static_cast<std::size_t>(newLength));
    }
    text.bytes_ = std::move(image.bytes);
    text.size_ = image.size;
  } else {
    try {
      text.size_ = newLength + Slack(newLength);
      text.bytes_.reset(new char[text.size_]);
    } catch (const std::bad_alloc&) {
      throw EditorError::Capacity();
    }
    NormaliseInto(kept, text.bytes_.get(), true);
  }
  return text;
}

void EditorModel::SaveToFile(const std::string& name) const {
  const std::string target = FollowLinks(name);
  if (target.empty() || target.back() == '/') throw CannotCreate(name);
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) throw CannotCreate(name);

  if (exists && !S_ISREG(status.st_mode)) {
    // A device, pipe or socket is written in place; replacing it would remove the node.
    WriteInPlace(target, Text(), name);
    return;
  }
  if (exists && ::access(target.c_str(), W_OK) != 0) throw CannotCreate(name);

  // The new text goes to a temporary file beside the target, which replaces the target only
  // once it is written whole: a failed save leaves the old file as it was.
  const std::string folder = FolderOf(target);
  std::string temporary = folder + "." + target.substr(folder.size(), 200) + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) {
    // A folder that takes no new file may still hold a writable target: write it in place,
    // as a save without the temporary file would.
    if (exists && (errno == EACCES || errno == EPERM)) return WriteInPlace(target, Text(), name);
    throw CannotCreate(name);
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
  if (!WriteFully(file.get(), Text()) || ::fsync(file.get()) != 0 || !file.Close()) {
    throw EditorError(kWriteMessage);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) throw CannotCreate(name);
  renamed = true;
  // Makes the rename itself durable; a folder that cannot be synced still holds the file.
  FileDescriptor folderFile(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFile.get() >= 0) ::fsync(folderFile.get());
}

}  // namespace mirelta
