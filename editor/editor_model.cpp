#include "editor/editor_model.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "editor/byte_move.h"
#include "editor/byte_scan.h"
#include "editor/every_core.h"
#include "editor/held_text.h"
#include "editor/text_source.h"

namespace mirelta {

namespace {

using Position = EditorModel::Position;

std::string_view Sub(std::string_view text, Position position, Position length) {
  return text.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
}

constexpr std::size_t kBlock = 4096;  // compared with memcmp, which keeps up with memory

/// How many bytes `a` and `b` (at least `count` long each) share from their starts, up to count.
std::size_t CommonPrefix(const char* a, const char* b, std::size_t count) {
  std::size_t done = 0;
  while (count - done >= kBlock && std::memcmp(a + done, b + done, kBlock) == 0) done += kBlock;
  while (done < count && a[done] == b[done]) ++done;
  return done;
}

/// How many bytes the `count` bytes before `aEnd` and before `bEnd` share from their ends.
std::size_t CommonSuffix(const char* aEnd, const char* bEnd, std::size_t count) {
  std::size_t done = 0;
  while (count - done >= kBlock &&
         std::memcmp(aEnd - done - kBlock, bEnd - done - kBlock, kBlock) == 0) {
    done += kBlock;
  }
  while (done < count && aEnd[-1 - static_cast<std::ptrdiff_t>(done)] ==
                             bEnd[-1 - static_cast<std::ptrdiff_t>(done)]) {
    ++done;
  }
  return done;
}

/// The change that turns `old` into `fresh`: from the first byte that differs to the last.
TextChange ChangeBetween(std::string_view old, std::string_view fresh) {
  const std::size_t shorter = std::min(old.size(), fresh.size());
  const std::size_t prefix = CommonPrefix(old.data(), fresh.data(), shorter);
  const std::size_t suffix =
      CommonSuffix(old.data() + old.size(), fresh.data() + fresh.size(), shorter - prefix);
  return {static_cast<Position>(prefix), static_cast<Position>(old.size() - prefix - suffix),
          static_cast<Position>(fresh.size() - prefix - suffix), true};
}

/// Copies `bytes` into `copy`; false when its memory cannot be had.
bool TryCopy(std::string_view bytes, std::string& copy) {
  try {
    copy.assign(bytes);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool Overlaps(std::string_view text, const TextStorage& storage) {
  return storage.bytes != nullptr && text.data() < storage.bytes.get() + storage.size &&
         storage.bytes.get() < text.data() + text.size();
}

}  // namespace

EditorModel::EditorModel() = default;

void EditorModel::Raise(const std::function<void(const TextChange&)>& handler,
                        const TextChange& change) {
  if (!handler) return;
  // Called through a copy, since the handler may replace itself.
  std::function<void(const TextChange&)> call = handler;
  call(change);
}

// ---- Text ----

std::string_view EditorModel::Text() const {
  return {storage_.bytes.get(), static_cast<std::size_t>(length_)};
}

EditorModel::Position EditorModel::TextLength() const { return length_; }

void EditorModel::SetText(std::string_view text) {
  const HeldText held = HeldText::Of(text, capacity_);
  TextChange change{0, length_, held.length, true};
  if (!held.hasLoneBreaks) {
    change = ChangeBetween(Text(), held.kept);
  } else if (held.Equals(Text())) {
    change.removed = change.inserted = 0;
  }
  // Text after a NUL is dropped, but it differs from the current text, which holds no NUL.
  if (!held.cut && change.removed == 0 && change.inserted == 0) return;

  // Everything that can fail comes first, so that a failure changes nothing.
  TextStorage fresh = PrepareStorage(held.length, nullptr);
  // Line breaks made CR LF in place would overwrite what is still to be read.
  std::string overlapping;
  if (!fresh.bytes && held.hasLoneBreaks && Overlaps(held.kept, storage_)) {
    CapacityChecked([&] { overlapping.assign(held.kept); });
  }
  // The rows outside a small change stay: rebuilding them reads the whole text again.
  std::string removed;
  const bool keepRows =
      KeepsRows(change, held) && TryCopy(Sub(Text(), change.position, change.removed), removed);

  Raise(onChanging, change);
  HeldText source = held;
  if (!overlapping.empty()) source.kept = overlapping;
  if (fresh.bytes) {
    source.WriteTo(fresh.bytes.get());
    storage_ = std::move(fresh);
  } else if (!held.hasLoneBreaks) {
    // The bytes before the change are the text's own already.
    const auto kept = static_cast<std::size_t>(change.position);
    if (held.kept.size() > kept) {
      std::memmove(storage_.bytes.get() + kept, held.kept.data() + kept, held.kept.size() - kept);
    }
  } else {
    source.WriteTo(storage_.bytes.get());
  }
  TextReplaced(held.length);
  holdsLineBreak_ = held.lineBreaks > 0;
  if (keepRows) {
    layout_.Replace(ContiguousSource(Text()), change.position, removed, change.inserted);
  } else {
    layout_.Invalidate(*holdsLineBreak_);
  }
  Raise(onChanged, change);
}

void EditorModel::Adopt(FileText&& file) {
  if (!file.changes_ && file.Text() == Text()) return;
  const TextChange change{0, length_, file.length_, true};
  Raise(onChanging, change);
  storage_ = std::move(file.storage_);
  TextReplaced(file.length_);
  holdsLineBreak_ = file.holdsLineBreak_;
  layout_.Invalidate(*holdsLineBreak_);
  file = FileText{};
  Raise(onChanged, change);
}

bool EditorModel::NeedsStorage(Position length) const {
  return storage_.size < length || storage_.Oversized(length);
}

TextStorage EditorModel::PrepareStorage(Position length, Progress* progress) const {
  if (static_cast<std::uint64_t>(length) > capacity_) throw EditorError::Capacity();
  if (storage_.size < length) {
    return CapacityChecked([&] { return TextStorage::For(length, progress); });
  }
  if (storage_.Oversized(length)) {
    try {
      return TextStorage::For(length, progress);
    } catch (const std::bad_alloc&) {
      // The oversized storage still serves.
    }
  }
  return {};
}

void EditorModel::WriteText(Position length, const PieceWriter& write, TextStorage prepared,
                            PieceOrder order) {
  if (static_cast<std::uint64_t>(length) > capacity_) throw EditorError::Capacity();
  // Pieces are written to a buffer of their own and compared with the text until one
  // differs: an equal text changes nothing, and the text stays whole until it is reported.
  constexpr Position kPiece = 1 << 20;
  const std::unique_ptr<char[]> piece =
      CapacityChecked([&] { return std::make_unique_for_overwrite<char[]>(kPiece); });
  const Position common = std::min(length, length_);
  Position from = 0;  // the pieces before it equal the text
  Position to = 0;    // the piece [from, to) is in the buffer
  Position same = 0;
  while (same == to && to < common) {
    from = to;
    to = std::min(common, from + kPiece);
    write(from, to, piece.get());
    same = from + static_cast<Position>(
                      CommonPrefix(piece.get(), storage_.bytes.get() + from, to - from));
  }
  if (same == length && same == length_) return;

  TextStorage fresh = prepared.bytes ? std::move(prepared) : PrepareStorage(length, nullptr);
  const TextChange change{same, length_ - same, length - same, true};
  Raise(onChanging, change);
  char* bytes = fresh.bytes ? fresh.bytes.get() : storage_.bytes.get();
  if (fresh.bytes && from > 0) std::memcpy(bytes, storage_.bytes.get(), from);
  if (to > from) std::memcpy(bytes + from, piece.get(), to - from);
  // Whether the text holds a line break is seen in each piece while it is in the cache.
  std::atomic<bool> lineBreak = to > 0 && std::memchr(bytes, '\r', to) != nullptr;
  auto writeFrom = [&](Position begin, Position end) {
    bool seen = false;
    for (Position at = begin; at < end; at += kPiece) {
      const Position pieceEnd = std::min(end, at + kPiece);
      write(at, pieceEnd, bytes + at);
      seen = seen || std::memchr(bytes + at, '\r', pieceEnd - at) != nullptr;
    }
    if (seen) lineBreak = true;
  };
  // Pieces that may come in any order are written on every core: a translation runs at about
  // 3.5 GB/s on one core here.
  constexpr Position kSplitFrom = Position{64} << 20;
  if (order == PieceOrder::kAny && length - to >= kSplitFrom) {
    OnEveryCore(static_cast<std::size_t>(length - to), kPiece,
                [&](std::size_t begin, std::size_t end) {
                  writeFrom(to + static_cast<Position>(begin), to + static_cast<Position>(end));
                });
  } else {
    writeFrom(to, length);
  }
  if (fresh.bytes) storage_ = std::move(fresh);
  TextReplaced(length);
  holdsLineBreak_ = lineBreak.load();
  layout_.Invalidate(*holdsLineBreak_);
  Raise(onChanged, change);
}

void EditorModel::SetTextReplacing(Position position, Position removeLength,
                                   std::string_view inserted) {
  position = std::clamp<Position>(position, 0, length_);
  removeLength = std::clamp<Position>(removeLength, 0, length_ - position);
  if (Sub(Text(), position, removeLength) == inserted) return;
  const Position newLength = length_ - removeLength + std::ssize(inserted);
  if (static_cast<std::uint64_t>(newLength) > capacity_) throw EditorError::Capacity();
  TextStorage grown = StorageFor(newLength);
  const std::string removed =
      CapacityChecked([&] { return std::string(Sub(Text(), position, removeLength)); });
  const TextChange change{position, removeLength, std::ssize(inserted), true};
  Raise(onChanging, change);
  Splice(position, removed, inserted, std::move(grown));
  TextReplaced(newLength);
  Raise(onChanged, change);
}

bool EditorModel::HoldsLineBreak() const {
  if (!holdsLineBreak_) holdsLineBreak_ = scan::FindByte(Text(), '\r') != scan::kNotFound;
  return *holdsLineBreak_;
}

void EditorModel::TextReplaced(Position newLength) {
  length_ = newLength;
  anchor_ = caret_ = 0;
  history_.Clear();
}

bool EditorModel::KeepsRows(const TextChange& change, const HeldText& held) const {
  if (held.hasLoneBreaks || change.removed > kKeptRowsChange ||
      change.inserted > kKeptRowsChange) {
    return false;
  }
  // The rows follow an edit that splits no CR LF pair; the bytes around the change are the
  // same in the old and the new text.
  const std::string_view text = Text();
  const Position end = change.position + change.removed;
  return !(change.position > 0 && text[change.position - 1] == '\r') &&
         !(end < length_ && text[end] == '\n');
}

void EditorModel::Clear() {
  storage_ = TextStorage{};
  length_ = 0;
  anchor_ = caret_ = 0;
  history_.Clear();
  layout_.Release();
  holdsLineBreak_ = false;
}

void EditorModel::LoadFromFile(const std::string& name) { Adopt(ReadTextFile(name, capacity_)); }

void EditorModel::SaveToFile(const std::string& name) const { SaveTextFile(Text(), name); }

std::uint64_t EditorModel::Capacity() const { return capacity_; }

void EditorModel::SetCapacity(std::uint64_t bytes) { capacity_ = bytes; }

// ---- Selection ----

EditorModel::Position EditorModel::Mended(Position position) const {
  position = std::clamp<Position>(position, 0, length_);
  const char* bytes = storage_.bytes.get();
  if (position > 0 && position < length_ && bytes[position - 1] == '\r' &&
      bytes[position] == '\n') {
    ++position;
  }
  return position;
}

void EditorModel::MoveSelection(Position anchor, Position caret) {
  if (anchor == anchor_ && caret == caret_) return;
  anchor_ = anchor;
  caret_ = caret;
  history_.Seal();
  if (onSelectionChanged) {
    std::function<void()> call = onSelectionChanged;
    call();
  }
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
}

void EditorModel::SelectAll() { MoveSelection(0, length_); }

void EditorModel::SetSelection(Position anchor, Position caret) {
  MoveSelection(Mended(anchor), Mended(caret));
}

// ---- Rows and displayed lines ----

EditorModel::Position EditorModel::RowCount(int columns) const {
  return layout_.RowCount(ContiguousSource(Text()), Columns(columns));
}

EditorModel::Row EditorModel::RowAt(Position r, int columns) const {
  const RowLayout::Row row = layout_.RowAt(ContiguousSource(Text()), r, Columns(columns));
  return {row.start, row.end};
}

EditorModel::Position EditorModel::RowOf(Position p, int columns) const {
  return layout_.RowOf(ContiguousSource(Text()), p, Columns(columns));
}

EditorModel::Position EditorModel::LineCount(int columns) const {
  // The row after a final line break (or of an empty text) holds nothing and is not counted.
  const bool lastLineEmpty = length_ == 0 || storage_.bytes[length_ - 1] == '\n';
  return RowCount(columns) - (lastLineEmpty ? 1 : 0);
}

std::string EditorModel::Line(Position i, int columns) const {
  if (i < 0 || i >= LineCount(columns)) return {};
  const Row row = RowAt(i, columns);
  return std::string(Sub(Text(), row.start, std::min<Position>(row.end - row.start, kMaxLineRead)));
}

// ---- Edits ----

TextStorage EditorModel::StorageFor(Position newLength) const {
  if (newLength <= storage_.size) return {};
  return CapacityChecked([&] { return TextStorage::For(newLength); });
}

void EditorModel::Splice(Position position, std::string_view removed, std::string_view inserted,
                         TextStorage grown) {
  const auto removeLength = static_cast<Position>(removed.size());
  const auto insertLength = static_cast<Position>(inserted.size());
  const Position tail = length_ - position - removeLength;
  const char* tailFrom = storage_.bytes.get() + position + removeLength;
  char* base = grown.bytes ? grown.bytes.get() : storage_.bytes.get();
  if (grown.bytes && position > 0) std::memcpy(base, storage_.bytes.get(), position);
  if (tail > 0) MoveBytes(base + position + insertLength, tailFrom, tail);
  if (insertLength > 0) std::memmove(base + position, inserted.data(), insertLength);
  if (grown.bytes) storage_ = std::move(grown);
  length_ += insertLength - removeLength;
  layout_.Replace(ContiguousSource(Text()), position, removed, insertLength);
  if (inserted.find('\r') != std::string_view::npos) {
    holdsLineBreak_ = true;
  } else if (removed.find('\r') != std::string_view::npos) {
    holdsLineBreak_.reset();
  }
}

void EditorModel::Edit(Position position, Position removeLength, std::string_view inserted,
                       EditKind kind) {
  const Position newLength = length_ - removeLength + static_cast<Position>(inserted.size());
  // Only growth is refused: an edit that shortens a text above a lowered capacity goes through.
  if (static_cast<std::uint64_t>(newLength) > capacity_ && newLength > length_) {
    throw EditorError::Capacity();
  }
  // Everything that can fail comes first, so that a failure changes nothing.
  TextStorage grown = StorageFor(newLength);
  UndoHistory::Pending pending = CapacityChecked([&] {
    return history_.Prepare(position, Sub(Text(), position, removeLength), inserted, anchor_,
                            caret_, kind);
  });

  const TextChange change{position, removeLength, static_cast<Position>(inserted.size()), false};
  Raise(onChanging, change);
  Splice(position, pending.Removed(), inserted, std::move(grown));
  history_.Record(std::move(pending));
  anchor_ = caret_ = position + change.inserted;
  Raise(onChanged, change);
}

void EditorModel::Travel(UndoHistory::Direction direction) {
  const std::optional<UndoHistory::Travel> travel =
      CapacityChecked([&] { return history_.Prepare(direction); });
  if (!travel) return;
  const TextChange change{travel->position, static_cast<Position>(travel->removed.size()),
                          static_cast<Position>(travel->inserted.size()), false};
  const Position newLength = length_ - change.removed + change.inserted;
  if (static_cast<std::uint64_t>(newLength) > capacity_ && newLength > length_) {
    throw EditorError::Capacity();
  }
  TextStorage grown = StorageFor(newLength);

  Raise(onChanging, change);
  Splice(travel->position, travel->removed, travel->inserted, std::move(grown));
  anchor_ = travel->anchor;
  caret_ = travel->caret;
  history_.Commit(direction);
  Raise(onChanged, change);
}

void EditorModel::ReplaceSelection(std::string_view typed) {
  const std::size_t nul = scan::FindByte(typed, '\0');
  if (nul != scan::kNotFound) typed = typed.substr(0, nul);
  if (typed.empty() && SelLength() == 0) return;
  const std::string bytes = CapacityChecked([&] { return NormalisedCopy(typed); });
  const bool keystroke = SelLength() == 0 && (bytes.size() == 1 || bytes == "\r\n");
  Edit(SelStart(), SelLength(), bytes, keystroke ? EditKind::kTyping : EditKind::kOther);
}

void EditorModel::DeleteBackward() {
  if (SelLength() > 0) {
    Edit(SelStart(), SelLength(), {}, EditKind::kOther);
    return;
  }
  if (caret_ == 0) return;
  const std::string_view text = Text();
  const bool lineBreak = caret_ >= 2 && Sub(text, caret_ - 2, 2) == "\r\n";
  const Position unit = lineBreak ? 2 : 1;
  Edit(caret_ - unit, unit, {}, EditKind::kBackspace);
}

void EditorModel::DeleteForward() {
  if (SelLength() > 0) {
    Edit(SelStart(), SelLength(), {}, EditKind::kOther);
    return;
  }
  if (caret_ == length_) return;
  const bool lineBreak = caret_ + 1 < length_ && Sub(Text(), caret_, 2) == "\r\n";
  Edit(caret_, lineBreak ? 2 : 1, {}, EditKind::kDelete);
}

bool EditorModel::CanUndo() const { return history_.CanUndo(); }

bool EditorModel::CanRedo() const { return history_.CanRedo(); }

void EditorModel::Undo() { Travel(UndoHistory::Direction::kUndo); }

void EditorModel::Redo() { Travel(UndoHistory::Direction::kRedo); }

}  // namespace mirelta
