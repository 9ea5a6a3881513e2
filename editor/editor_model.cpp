#include "editor/editor_model.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "base/every_core.h"
#include "editor/byte_scan.h"
#include "editor/held_text.h"
#include "editor/text_reader.h"
#include "editor/text_source.h"

namespace mirelta {

namespace {

using Position = EditorModel::Position;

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

/// How many of the `count` bytes of `a` from `aFrom` and of `b` from `bFrom` are the same,
/// counted from the start. Bytes that lie at the same place in memory are the same unread
/// (the text without its header, a snapshot); a side made on demand is copied a step at a
/// time, so the two may share buffers that make their bytes into the same room.
Position CommonPrefix(const TextSource& a, Position aFrom, const TextSource& b, Position bFrom,
                      Position count) {
  constexpr Position kStep = Position{64} << 10;
  std::string roomA, roomB;
  Position done = 0;
  while (done < count) {
    const Position step = std::min(count - done, kStep);
    const std::string_view x = DirectOrCopied(a, aFrom + done, aFrom + done + step, roomA);
    const std::string_view y = DirectOrCopied(b, bFrom + done, bFrom + done + step, roomB);
    const auto same = x.data() == y.data()
                          ? step
                          : static_cast<Position>(
                                CommonPrefix(x.data(), y.data(), static_cast<std::size_t>(step)));
    done += same;
    if (same < step) break;
  }
  return done;
}

/// How many of the `count` bytes before `aEnd` in `a` and before `bEnd` in `b` are the same,
/// counted from the ends, as CommonPrefix counts them.
Position CommonSuffix(const TextSource& a, Position aEnd, const TextSource& b, Position bEnd,
                      Position count) {
  constexpr Position kStep = Position{64} << 10;
  std::string roomA, roomB;
  Position done = 0;
  while (done < count) {
    const Position step = std::min(count - done, kStep);
    const std::string_view x = DirectOrCopied(a, aEnd - done - step, aEnd - done, roomA);
    const std::string_view y = DirectOrCopied(b, bEnd - done - step, bEnd - done, roomB);
    const auto same =
        x.data() == y.data()
            ? step
            : static_cast<Position>(CommonSuffix(x.data() + step, y.data() + step,
                                                 static_cast<std::size_t>(step)));
    done += same;
    if (same < step) break;
  }
  return done;
}

/// The change that turns `old` into `fresh`: from the first byte that differs to the last.
TextChange ChangeBetween(const TextSource& old, const TextSource& fresh) {
  const Position oldLength = old.Length();
  const Position freshLength = fresh.Length();
  const Position shorter = std::min(oldLength, freshLength);
  const Position prefix = CommonPrefix(old, 0, fresh, 0, shorter);
  const Position suffix = CommonSuffix(old, oldLength, fresh, freshLength, shorter - prefix);
  return {prefix, oldLength - prefix - suffix, freshLength - prefix - suffix, true};
}

/// Whether `bytes` lie inside the block of `buffer`; their offset there if so.
std::optional<Position> OffsetIn(const TextBuffer* buffer, std::string_view bytes) {
  const auto* block = dynamic_cast<const BlockBuffer*>(buffer);
  if (!block || bytes.empty()) return std::nullopt;
  const char* data = block->Data();
  if (bytes.data() < data || bytes.data() + bytes.size() > data + block->Size()) {
    return std::nullopt;
  }
  return static_cast<Position>(bytes.data() - data);
}

/// Removed bytes up to this many are copied for undo, so that a step does not keep a block
/// alive that the text has left (the block before Text() joined the pieces).
constexpr Position kCopiedForUndo = 4096;

}  // namespace

EditorModel::EditorModel() = default;

void EditorModel::AddWatcher(ModelWatcher* watcher) { watchers_.push_back(watcher); }

void EditorModel::RemoveWatcher(ModelWatcher* watcher) { std::erase(watchers_, watcher); }

void EditorModel::Raise(void (ModelWatcher::*told)(const TextChange&), const TextChange& change) {
  const std::vector<ModelWatcher*> watchers = watchers_;
  for (ModelWatcher* watcher : watchers) (watcher->*told)(change);
}

// ---- Text ----

std::string_view EditorModel::Text() const {
  if (text_.Empty()) return {};
  const PieceTable::Piece& first = text_.Pieces().front();
  if (text_.PieceCount() == 1) {
    if (const auto* block = dynamic_cast<const BlockBuffer*>(first.buffer.get())) {
      return {block->Data() + first.offset, static_cast<std::size_t>(text_.Length())};
    }
  }
  // The pieces joined into one block, which then becomes the text's only piece.
  const Position length = text_.Length();
  TextStorage joined = CapacityChecked([&] { return TextStorage::For(length); });
  CopyBytes(text_, 0, length, joined.bytes.get());
  auto block = std::make_shared<BlockBuffer>(std::move(joined.bytes), joined.size);
  text_ = PieceTable(block, 0, length);
  block_ = std::move(block);
  return {block_->Data(), static_cast<std::size_t>(length)};
}

EditorModel::Position EditorModel::TextLength() const { return text_.Length(); }

char* EditorModel::WritableBytes(Position length) const {
  if (!block_ || text_.PieceCount() != 1 || text_.ListShared()) return nullptr;
  const PieceTable::Piece& piece = text_.Pieces().front();
  // Held by block_ and the one piece, and by nothing else.
  if (piece.buffer.get() != block_.get() || block_.use_count() != 2) return nullptr;
  const Position room = block_->Size() - piece.offset;
  if (room < length || TextStorage::Oversized(room, length)) return nullptr;
  return block_->WritableData() + piece.offset;
}

PieceTable EditorModel::Written(Position length) const {
  return PieceTable(block_, text_.Pieces().front().offset, length);
}

PieceTable EditorModel::Owned(TextStorage block, Position length) {
  // The text still holds the block it leaves until TextReplaced.
  block_ = std::make_shared<BlockBuffer>(std::move(block.bytes), block.size);
  return PieceTable(block_, 0, length);
}

void EditorModel::SetText(std::string_view text) {
  const HeldText held = HeldText::Of(text, capacity_);
  const Position length = TextLength();
  TextChange change{0, length, held.length, true};
  if (!held.hasLoneBreaks) {
    change = ChangeBetween(text_, ContiguousSource(held.kept));
  } else if (held.Equals(text_)) {
    change.removed = change.inserted = 0;
  }
  // Text after a NUL is dropped, but it differs from the current text, which holds no NUL.
  if (!held.cut && change.removed == 0 && change.inserted == 0) return;

  // Everything that can fail comes first, so that a failure changes nothing. The new text is
  // the old one with the change put in when that is small; a part of the text's own block
  // when it lies there (the text without its header); else a block of its own.
  std::optional<PieceTable> fresh;
  TextStorage block;
  char* inPlace = nullptr;
  std::string overlapping;
  const bool small = !held.hasLoneBreaks && change.inserted <= kKeptRowsChange;
  std::optional<Position> within;
  if (!held.hasLoneBreaks && text_.PieceCount() == 1) {
    within = OffsetIn(text_.Pieces().front().buffer.get(), held.kept);
  }
  if (small) {
    fresh = CapacityChecked([&] {
      PieceTable edited = text_;
      edited.Replace(change.position, change.removed,
                     held.kept.substr(static_cast<std::size_t>(change.position),
                                      static_cast<std::size_t>(change.inserted)));
      return edited;
    });
  } else if (within) {
    fresh = PieceTable(text_.Pieces().front().buffer, *within, held.length);
  } else if ((inPlace = WritableBytes(held.length))) {
    // Line breaks made CR LF in place would overwrite what is still to be read.
    if (held.hasLoneBreaks && OffsetIn(block_.get(), held.kept)) {
      CapacityChecked([&] { overlapping.assign(held.kept); });
    }
  } else {
    block = CapacityChecked([&] { return TextStorage::For(held.length); });
  }
  // The rows outside a small change stay: rebuilding them reads the whole text again.
  std::string removed;
  const bool keepRows = KeepsRows(change, held) && CapacityChecked([&] {
                          removed = Bytes(text_, change.position, change.position + change.removed);
                          return true;
                        });

  ReplaceWhole(
      change,
      [&] {
        if (fresh) return std::move(*fresh);
        if (!inPlace) {
          held.WriteTo(block.bytes.get());
          return Owned(std::move(block), held.length);
        }
        if (!held.hasLoneBreaks) {
          // The bytes before the change are the text's own already.
          const auto kept = static_cast<std::size_t>(change.position);
          std::memmove(inPlace + kept, held.kept.data() + kept, held.kept.size() - kept);
        } else {
          HeldText source = held;
          if (!overlapping.empty()) source.kept = overlapping;
          source.WriteTo(inPlace);
        }
        return Written(held.length);
      },
      {.holdsLineBreak = held.lineBreaks > 0, .rowsFollowRemoved = keepRows ? &removed : nullptr});
}

void EditorModel::SetText(const EditorModel& other) {
  if (&other == this) return;
  // What the other editor knows of its text, so that laying it out reads none of it.
  const Known known{.holdsLineBreak = other.HoldsLineBreak(), .holdsBlank = other.HoldsBlank()};
  if (SetHeld(other.text_, known)) view_ = other.view_;
}

void EditorModel::SetText(const PieceTable& text) { SetHeld(text, {}); }

bool EditorModel::SetHeld(const PieceTable& fresh, const Known& known) {
  const Position oldLength = TextLength();
  const Position freshLength = fresh.Length();
  if (static_cast<std::uint64_t>(freshLength) > capacity_) throw EditorError::Capacity();
  const TextChange change = text_.SamePieces(fresh) ? TextChange{oldLength, 0, 0, true}
                                                    : ChangeBetween(text_, fresh);
  if (change.removed == 0 && change.inserted == 0) return false;
  ReplaceWhole(change, [&] { return fresh; }, known);
  return true;
}

void EditorModel::Adopt(FileText&& file) {
  const Position length = file.Length();
  if (!file.Changes() && text_.Length() == length &&
      CommonPrefix(text_, 0, ContiguousSource(file.Text()), 0, length) == length) {
    return;
  }
  const TextChange change{0, TextLength(), length, true};
  ReplaceWhole(change, [&] { return Owned(std::move(file).TakeStorage(), length); },
               {.holdsLineBreak = file.HoldsLineBreak()});
}

bool EditorModel::NeedsStorage(Position length) const { return !WritableBytes(length); }

TextStorage EditorModel::PrepareStorage(Position length, Progress* progress) const {
  if (static_cast<std::uint64_t>(length) > capacity_) throw EditorError::Capacity();
  if (WritableBytes(length)) return {};
  return CapacityChecked([&] { return TextStorage::For(length, progress); });
}

void EditorModel::WriteText(Position length, const PieceWriter& write, TextStorage prepared,
                            PieceOrder order) {
  if (static_cast<std::uint64_t>(length) > capacity_) throw EditorError::Capacity();
  // Pieces are written to a buffer of their own and compared with the text until one
  // differs: an equal text changes nothing, and the text stays whole until it is reported.
  constexpr Position kPiece = 1 << 20;
  const std::unique_ptr<char[]> piece =
      CapacityChecked([&] { return std::make_unique_for_overwrite<char[]>(kPiece); });
  const Position oldLength = TextLength();
  const Position common = std::min(length, oldLength);
  Position from = 0;  // the pieces before it equal the text
  Position to = 0;    // the piece [from, to) is in the buffer
  Position same = 0;
  while (same == to && to < common) {
    from = to;
    to = std::min(common, from + kPiece);
    write(from, to, piece.get());
    const ContiguousSource written({piece.get(), static_cast<std::size_t>(to - from)});
    same = from + CommonPrefix(text_, from, written, 0, to - from);
  }
  if (same == length && same == oldLength) return;

  // The text's own block is written over when nothing else holds it and it is large enough.
  TextStorage fresh = prepared.bytes ? std::move(prepared) : PrepareStorage(length, nullptr);
  const TextChange change{same, oldLength - same, length - same, true};
  Known known;
  ReplaceWhole(
      change,
      [&] {
        char* bytes = fresh.bytes ? fresh.bytes.get() : WritableBytes(length);
        if (fresh.bytes && from > 0) CopyBytes(text_, 0, from, bytes);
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
        // Pieces that may come in any order are written on every core: a translation runs at
        // about 3.5 GB/s on one core here.
        constexpr Position kSplitFrom = Position{64} << 20;
        if (order == PieceOrder::kAny && length - to >= kSplitFrom) {
          OnEveryCore(static_cast<std::size_t>(length - to), kPiece,
                      [&](std::size_t begin, std::size_t end) {
                        writeFrom(to + static_cast<Position>(begin),
                                  to + static_cast<Position>(end));
                      });
        } else {
          writeFrom(to, length);
        }
        known.holdsLineBreak = lineBreak.load();
        return fresh.bytes ? Owned(std::move(fresh), length) : Written(length);
      },
      known);
}

void EditorModel::SetTextReplacing(Position position, Position removeLength,
                                   std::string_view inserted) {
  const Position length = TextLength();
  position = std::clamp<Position>(position, 0, length);
  removeLength = std::clamp<Position>(removeLength, 0, length - position);
  if (Bytes(text_, position, position + removeLength) == inserted) return;
  const Position newLength = length - removeLength + std::ssize(inserted);
  if (static_cast<std::uint64_t>(newLength) > capacity_) throw EditorError::Capacity();
  WriteOutLinesAhead();
  const PieceTable added = CapacityChecked([&] { return text_.Added(inserted); });
  const std::string removed = Bytes(text_, position, position + removeLength);
  const TextChange change{position, removeLength, std::ssize(inserted), true};
  // Neither side holds a line break; a blank comes or may have gone.
  Known known{.holdsLineBreak = holdsLineBreak_,
              .holdsBlank = holdsBlank_,
              .rowsFollowRemoved = &removed};
  if (inserted.find(' ') != std::string_view::npos) {
    known.holdsBlank = true;
  } else if (removed.find(' ') != std::string::npos) {
    known.holdsBlank.reset();
  }
  ReplaceWhole(
      change,
      [&] {
        PieceTable edited = text_;
        edited.Replace(position, removeLength, added);
        return edited;
      },
      known);
}

void EditorModel::SetView(ViewOf view, Position length, MadeBuffer::Maker make,
                          const ViewFacts& facts) {
  if (view_ && view_->function == view.function && view_->source.SamePieces(view.source) &&
      length == TextLength()) {
    return;
  }
  if (static_cast<std::uint64_t>(length) > capacity_) throw EditorError::Capacity();
  PieceTable made = CapacityChecked([&] {
    return PieceTable(std::make_shared<MadeBuffer>(length, std::move(make)), 0, length);
  });
  const Position oldLength = TextLength();
  const Position compared = std::min(length, oldLength);
  const Position known = std::clamp<Position>(facts.knownSame, 0, compared);
  const Position same = known + CommonPrefix(text_, known, made, known, compared - known);
  if (same == length && same == oldLength) {
    // The same bytes: the view takes the text's place unseen, so that the next look is free.
    text_ = std::move(made);
    block_.reset();
    view_ = std::move(view);
    return;
  }
  const TextChange change{same, oldLength - same, length - same, true};
  const bool linesKnown = facts.linesLike != nullptr && facts.linesLike->TextLength() == length;
  std::shared_ptr<const BorrowedRows> borrowed =
      view.rows && view.rows->TextLength() == length ? view.rows : nullptr;
  ReplaceWhole(change, [&] { return std::move(made); },
               {.holdsLineBreak = facts.holdsLineBreak,
                .holdsBlank = facts.holdsBlank,
                .view = std::move(view),
                .layout = linesKnown ? &facts.linesLike->layout_ : nullptr,
                .borrowedRows = std::move(borrowed)});
}

std::optional<BorrowedRows::Lines> EditorModel::EvenLines() const {
  return layout_.EvenLines(text_, !HoldsBlank());
}

bool EditorModel::HoldsLineBreak() const {
  if (!holdsLineBreak_) holdsLineBreak_ = FindByte(text_, '\r', 0, TextLength()) >= 0;
  return *holdsLineBreak_;
}

bool EditorModel::HoldsBlank() const {
  // A text of one long line has its blanks counted once it is laid out.
  if (!holdsBlank_) holdsBlank_ = layout_.KnownHoldsBlank();
  if (!holdsBlank_) holdsBlank_ = FindByte(text_, ' ', 0, TextLength()) >= 0;
  return *holdsBlank_;
}

void EditorModel::TextReplaced(PieceTable text) {
  text_ = std::move(text);
  view_.reset();
  holdsBlank_.reset();
  // The block goes once the text has left it.
  if (block_ && (text_.Empty() || text_.Pieces().front().buffer != block_)) block_.reset();
  anchor_ = caret_ = 0;
  history_.Clear();
}

void EditorModel::ReplaceWhole(const TextChange& change, const std::function<PieceTable()>& make,
                               const Known& known) {
  Raise(&ModelWatcher::TextChanging, change);
  TextReplaced(make());
  view_ = known.view;
  holdsLineBreak_ = known.holdsLineBreak;
  holdsBlank_ = known.holdsBlank;
  if (known.borrowedRows) {
    layout_.Borrow(known.borrowedRows);
  } else if (known.layout) {
    try {
      layout_ = *known.layout;
    } catch (...) {
      // Out of memory for the copy: laid out from the text when next asked.
      layout_.Invalidate(known.holdsLineBreak.value_or(true), known.holdsBlank.value_or(true));
    }
  } else if (known.rowsFollowRemoved) {
    layout_.Replace(text_, change.position, *known.rowsFollowRemoved, change.inserted);
  } else {
    layout_.Invalidate(known.holdsLineBreak.value_or(true), known.holdsBlank.value_or(true));
  }
  Raise(&ModelWatcher::TextChanged, change);
}

bool EditorModel::KeepsRows(const TextChange& change, const HeldText& held) const {
  if (held.hasLoneBreaks || change.removed > kKeptRowsChange ||
      change.inserted > kKeptRowsChange) {
    return false;
  }
  // The rows follow an edit that splits no CR LF pair; the bytes around the change are the
  // same in the old and the new text.
  const Position end = change.position + change.removed;
  return !(change.position > 0 && ByteAt(text_, change.position - 1) == '\r') &&
         !(end < TextLength() && ByteAt(text_, end) == '\n');
}

void EditorModel::Clear() {
  const TextChange change{0, TextLength(), 0, true, true};
  Raise(&ModelWatcher::TextChanging, change);
  text_.Clear();
  view_.reset();
  holdsBlank_ = false;
  block_.reset();
  anchor_ = caret_ = 0;
  history_.Clear();
  layout_.Release();
  holdsLineBreak_ = false;
  Raise(&ModelWatcher::TextChanged, change);
}

void EditorModel::LoadFromFile(const std::string& name) { Adopt(ReadTextFile(name, capacity_)); }

void EditorModel::SaveToFile(const std::string& name) const { SaveTextFile(text_, name); }

std::uint64_t EditorModel::Capacity() const { return capacity_; }

void EditorModel::SetCapacity(std::uint64_t bytes) { capacity_ = bytes; }

// ---- Selection ----

EditorModel::Position EditorModel::Mended(Position position) const {
  const Position length = TextLength();
  position = std::clamp<Position>(position, 0, length);
  if (position > 0 && position < length && ByteAt(text_, position - 1) == '\r' &&
      ByteAt(text_, position) == '\n') {
    ++position;
  }
  return position;
}

void EditorModel::MendSelection() {
  anchor_ = Mended(anchor_);
  caret_ = Mended(caret_);
}

void EditorModel::MoveSelection(Position anchor, Position caret) {
  if (anchor == anchor_ && caret == caret_) return;
  anchor_ = anchor;
  caret_ = caret;
  history_.Seal();
  const std::vector<ModelWatcher*> watchers = watchers_;
  for (ModelWatcher* watcher : watchers) watcher->SelectionChanged();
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
  const Position caret = std::clamp<Position>(p, 0, TextLength());
  MoveSelection(caret, caret);
}

void EditorModel::SetSelLength(Position n) {
  const Position start = SelStart();
  const Position length = TextLength();
  Position end;
  if (n >= 0) {
    end = n > length - start ? length : start + n;
  } else {
    end = n < -start ? 0 : start + n;
  }
  MoveSelection(start, end);
}

void EditorModel::SelectAll() { MoveSelection(0, TextLength()); }

void EditorModel::SetSelection(Position anchor, Position caret) {
  MoveSelection(Mended(anchor), Mended(caret));
}

// ---- Rows and displayed lines ----

EditorModel::Position EditorModel::RowCount(int columns) const {
  return layout_.RowCount(text_, Columns(columns));
}

EditorModel::Row EditorModel::RowAt(Position r, int columns) const {
  const RowLayout::Row row = layout_.RowAt(text_, r, Columns(columns));
  return {row.start, row.end};
}

EditorModel::Position EditorModel::RowOf(Position p, int columns) const {
  return layout_.RowOf(text_, p, Columns(columns));
}

EditorModel::Position EditorModel::LineCount(int columns) const {
  // The row after a final line break (or of an empty text) holds nothing and is not counted.
  const Position length = TextLength();
  const bool lastLineEmpty = length == 0 || ByteAt(text_, length - 1) == '\n';
  return RowCount(columns) - (lastLineEmpty ? 1 : 0);
}

std::string EditorModel::Line(Position i, int columns) const {
  if (i < 0 || i >= LineCount(columns)) return {};
  const Row row = RowAt(i, columns);
  return Bytes(text_, row.start, row.start + std::min<Position>(row.end - row.start, kMaxLineRead));
}

// ---- Edits ----

void EditorModel::Splice(Position position, const PieceTable& removed,
                         const PieceTable& inserted) {
  const Position removeLength = removed.Length();
  const Position insertLength = inserted.Length();
  // The rows follow a change they can read the removed bytes of; a larger one is laid out
  // again when the rows are next asked for.
  std::string removedBytes;
  const bool keepRows = removeLength <= kKeptRowsChange;
  if (keepRows) removedBytes = Bytes(removed);
  text_.Replace(position, removeLength, inserted);
  view_.reset();
  if (keepRows) {
    layout_.Replace(text_, position, removedBytes, insertLength);
  } else {
    layout_.Invalidate(true);
  }
  if (FindByte(inserted, '\r', 0, insertLength) >= 0) {
    holdsLineBreak_ = true;
  } else if (FindByte(removed, '\r', 0, removeLength) >= 0) {
    holdsLineBreak_.reset();
  }
  if (FindByte(inserted, ' ', 0, insertLength) >= 0) {
    holdsBlank_ = true;
  } else if (FindByte(removed, ' ', 0, removeLength) >= 0) {
    holdsBlank_.reset();
  }
}

void EditorModel::Edit(Position position, Position removeLength, std::string_view inserted,
                       EditKind kind) {
  const Position length = TextLength();
  const Position newLength = length - removeLength + static_cast<Position>(inserted.size());
  // Only growth is refused: an edit that shortens a text above a lowered capacity goes through.
  if (static_cast<std::uint64_t>(newLength) > capacity_ && newLength > length) {
    throw EditorError::Capacity();
  }
  WriteOutLinesAhead();
  // Everything that can fail comes first, so that a failure changes nothing.
  UndoHistory::Pending pending;
  PieceTable added;
  PieceTable removed;
  CapacityChecked([&] {
    added = text_.Added(inserted);
    removed = text_.Slice(position, position + removeLength);
    PieceTable kept = removeLength <= kCopiedForUndo ? PieceTable::Copied(Bytes(removed)) : removed;
    pending = history_.Prepare(position, std::move(kept), added, anchor_, caret_, kind);
    return true;
  });

  const TextChange change{position, removeLength, static_cast<Position>(inserted.size()), false};
  Raise(&ModelWatcher::TextChanging, change);
  Splice(position, removed, added);
  history_.Record(std::move(pending));
  anchor_ = caret_ = position + change.inserted;
  Raise(&ModelWatcher::TextChanged, change);
}

void EditorModel::Travel(UndoHistory::Direction direction) {
  if (direction == UndoHistory::Direction::kUndo ? !CanUndo() : !CanRedo()) return;
  WriteOutLinesAhead();
  const std::optional<UndoHistory::Travel> travel =
      CapacityChecked([&] { return history_.Prepare(direction); });
  if (!travel) return;
  const TextChange change{travel->position, travel->removed.Length(), travel->inserted.Length(),
                          false};
  const Position length = TextLength();
  const Position newLength = length - change.removed + change.inserted;
  if (static_cast<std::uint64_t>(newLength) > capacity_ && newLength > length) {
    throw EditorError::Capacity();
  }

  Raise(&ModelWatcher::TextChanging, change);
  Splice(travel->position, travel->removed, travel->inserted);
  anchor_ = travel->anchor;
  caret_ = travel->caret;
  history_.Commit(direction);
  Raise(&ModelWatcher::TextChanged, change);
}

void EditorModel::WriteOutLinesAhead() {
  // Fewer lines are written out by the edit itself in a few milliseconds.
  constexpr Position kLinesWrittenAhead = Position{1} << 20;
  if (watchers_.empty() || layout_.LinesToWriteOut() < kLinesWrittenAhead) return;
  const auto work = layout_.WriteOutWork();
  std::optional<RowLayout::WrittenOut> written;
  try {
    const std::vector<ModelWatcher*> watchers = watchers_;
    for (ModelWatcher* watcher : watchers) {
      if (watcher->RunLongWork([&](Progress& progress) { written = work(&progress); })) break;
    }
  } catch (const std::bad_alloc&) {
    return;  // the edit writes them out itself, or lays the text out afresh
  }
  if (written) layout_.Adopt(std::move(*written));
}

void EditorModel::ReplaceSelection(std::string_view typed) {
  // Only growth is refused, by Edit: no capacity here.
  const HeldText held = HeldText::Of(typed, std::numeric_limits<std::uint64_t>::max());
  MendSelection();
  if (held.kept.empty() && SelLength() == 0) return;
  // A text whose line breaks are all CR LF already is put in as it is (a big paste is copied
  // once, into the text's own buffer).
  std::string normalised;
  if (held.hasLoneBreaks) normalised = CapacityChecked([&] { return NormalisedCopy(held.kept); });
  const std::string_view bytes = held.hasLoneBreaks ? std::string_view(normalised) : held.kept;
  const bool keystroke = SelLength() == 0 && (bytes.size() == 1 || bytes == "\r\n");
  Edit(SelStart(), SelLength(), bytes, keystroke ? EditKind::kTyping : EditKind::kOther);
}

void EditorModel::DeleteBackward() {
  MendSelection();
  if (SelLength() > 0) {
    Edit(SelStart(), SelLength(), {}, EditKind::kOther);
    return;
  }
  if (caret_ == 0) return;
  const bool lineBreak = caret_ >= 2 && ByteAt(text_, caret_ - 2) == '\r' &&
                         ByteAt(text_, caret_ - 1) == '\n';
  const Position unit = lineBreak ? 2 : 1;
  Edit(caret_ - unit, unit, {}, EditKind::kBackspace);
}

void EditorModel::DeleteForward() {
  MendSelection();
  if (SelLength() > 0) {
    Edit(SelStart(), SelLength(), {}, EditKind::kOther);
    return;
  }
  if (caret_ == TextLength()) return;
  const bool lineBreak = caret_ + 1 < TextLength() && ByteAt(text_, caret_) == '\r' &&
                         ByteAt(text_, caret_ + 1) == '\n';
  Edit(caret_, lineBreak ? 2 : 1, {}, EditKind::kDelete);
}

bool EditorModel::CanUndo() const { return history_.CanUndo(); }

bool EditorModel::CanRedo() const { return history_.CanRedo(); }

void EditorModel::Undo() { Travel(UndoHistory::Direction::kUndo); }

void EditorModel::Redo() { Travel(UndoHistory::Direction::kRedo); }

}  // namespace mirelta
