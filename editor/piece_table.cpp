/*
 * Maps text positions to places in buffers by binary search over the running ends of the pieces,
 * and edits by rebuilding just the run of pieces around a change. Span, Copy, Direct and Slice
 * find their first piece through PieceAt. Replacing by bytes stores them through Added, then hands
 * the resulting table to the overload that splices pieces, which prepares the new pieces aside
 * before OwnList gives it a list to change. The empty text has a null list, so code that reaches
 * through list_ must first know that the text holds something.
 */
#include "editor/piece_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace mirelta {

namespace {

using Position = PieceTable::Position;
using Piece = PieceTable::Piece;

/// Typed bytes go to add buffers of this size; a paste of more gets a buffer of its own.
constexpr Position kAddBuffer = Position{64} << 10;
// Must not exceed kAddBuffer, or a fresh add buffer could be too small for the bytes it was made
// for.
constexpr Position kOwnBufferFrom = Position{16} << 10;

/// Whether `b` goes on in its buffer where `a` ends.
bool Joins(const Piece& a, const Piece& b) {
  // The same buffer object is required, not equal bytes: offset 10 with length 5 joins offset 15
  // of that buffer.
  return a.buffer == b.buffer && a.offset + a.length == b.offset;
}

}  // namespace

PieceTable::PieceTable(std::shared_ptr<const TextBuffer> buffer, Position offset, Position length) {
  // Keeps zero-length pieces out, so that the ends rise strictly, and leaves the list null for an
  // empty text.
  if (length <= 0) return;
  list_ = std::make_shared<List>();
  list_->pieces.push_back({std::move(buffer), offset, length});
  list_->ends.push_back(length);
  length_ = length;
}

PieceTable PieceTable::Copied(std::string_view bytes) {
  if (bytes.empty()) return {};
  return PieceTable(BlockBuffer::Copy(bytes), 0, static_cast<Position>(bytes.size()));
}

const std::vector<Piece>& PieceTable::Pieces() const {
  // The result is a reference, so the empty text needs a vector that outlives the call.
  static const std::vector<Piece> kNone;
  return list_ ? list_->pieces : kNone;
}

std::size_t PieceTable::PieceAt(Position at) const {
  const std::vector<Position>& ends = list_->ends;
  // The first end greater than `at`: with ends {3, 8}, position 2 gives piece 0 and position 3
  // gives piece 1. Needs a list, and `at` below the length.
  return static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
}

std::string_view PieceTable::Span(Position at, Position end) const {
  const std::size_t index = PieceAt(at);
  const Piece& piece = list_->pieces[index];
  const Position pieceStart = index == 0 ? 0 : list_->ends[index - 1];
  const Position offset = piece.offset + (at - pieceStart);
  // Stops at the piece's end even when more was asked for, so a caller must go on from where the
  // view ends.
  return piece.buffer->Span(offset, offset + (std::min(end, list_->ends[index]) - at));
}

void PieceTable::Copy(Position from, Position to, char* out) const {
  // The range is not clamped as in Slice: `to` must not exceed the length, or the walk runs past
  // the last piece.
  if (from >= to) return;
  std::size_t index = PieceAt(from);
  Position pieceStart = index == 0 ? 0 : list_->ends[index - 1];
  while (from < to) {
    const Piece& piece = list_->pieces[index];
    const Position end = std::min(to, list_->ends[index]);
    const Position offset = piece.offset + (from - pieceStart);
    piece.buffer->Copy(offset, offset + (end - from), out);
    out += end - from;
    pieceStart = list_->ends[index];
    from = end;
    ++index;
  }
}

std::string_view PieceTable::Direct(Position from, Position to) const {
  if (from >= to) return {};
  const std::size_t index = PieceAt(from);
  // A range over two pieces has no single block; the empty view tells the caller to use Copy
  // instead.
  if (list_->ends[index] < to) return {};
  const Piece& piece = list_->pieces[index];
  const char* memory = piece.buffer->Memory();
  if (!memory) return {};
  const Position pieceStart = index == 0 ? 0 : list_->ends[index - 1];
  return {memory + piece.offset + (from - pieceStart), static_cast<std::size_t>(to - from)};
}

PieceTable PieceTable::Slice(Position from, Position to) const {
  from = std::clamp<Position>(from, 0, length_);
  // The lower bound is `from`, so a reversed range becomes empty.
  to = std::clamp<Position>(to, from, length_);
  PieceTable slice;
  if (from == to) return slice;
  slice.list_ = std::make_shared<List>();
  std::size_t index = PieceAt(from);
  Position pieceStart = index == 0 ? 0 : list_->ends[index - 1];
  for (Position at = from; at < to; ++index) {
    const Piece& piece = list_->pieces[index];
    const Position pieceEnd = list_->ends[index];
    const Position end = std::min(to, pieceEnd);
    slice.list_->pieces.push_back({piece.buffer, piece.offset + (at - pieceStart), end - at});
    // Ends count from the slice's own start: ends {3, 8, 12} sliced from 5 to 10 give pieces of 3
    // and 2 bytes with ends {3, 5}.
    slice.list_->ends.push_back(end - from);
    at = end;
    pieceStart = pieceEnd;
  }
  slice.length_ = to - from;
  return slice;
}

PieceTable::List& PieceTable::OwnList() {
  if (!list_) {
    list_ = std::make_shared<List>();
  } else if (list_.use_count() > 1) {
    // Copies the piece descriptions, not the text; snapshots keep the old list.
    list_ = std::make_shared<List>(*list_);
  }
  return *list_;
}

void PieceTable::Replace(Position position, Position removeLength, const PieceTable& inserted) {
  position = std::clamp<Position>(position, 0, length_);
  // Clamping to what is left after `position` also keeps the sum below from overflowing.
  removeLength = std::clamp<Position>(removeLength, 0, length_ - position);
  if (removeLength == 0 && inserted.Empty()) return;
  const Position end = position + removeLength;

  // The pieces that take the place of [first, last]: what stays of `first` before the
  // change, the inserted pieces, and what stays of `last` after it.
  std::vector<Piece> middle;
  middle.reserve(inserted.PieceCount() + 2);
  const std::size_t count = PieceCount();
  // No piece holds the position at the text's end, so `count` stands for it; this also avoids a
  // search when there is no list.
  const std::size_t first = position < length_ ? PieceAt(position) : count;
  const std::size_t last = end < length_ ? PieceAt(end) : count;
  if (first < count) {
    const Piece& piece = list_->pieces[first];
    const Position pieceStart = first == 0 ? 0 : list_->ends[first - 1];
    // At a piece's very start nothing of it stays in front, and an empty piece must not enter the
    // list.
    if (position > pieceStart) middle.push_back({piece.buffer, piece.offset, position - pieceStart});
  }
  const std::vector<Piece>& added = inserted.Pieces();
  // Copied before the list changes, so `inserted` may be this very table.
  middle.insert(middle.end(), added.begin(), added.end());
  if (last < count) {
    const Piece& piece = list_->pieces[last];
    const Position pieceStart = last == 0 ? 0 : list_->ends[last - 1];
    const Position cut = end - pieceStart;
    // Never empty, as `end` lies inside this piece. Removing 2 bytes at 4 from a piece of 10 makes
    // it both first and last, leaving 4 bytes from offset 0 and 4 from offset 6.
    middle.push_back({piece.buffer, piece.offset + cut, piece.length - cut});
  }
  // Pieces that meet again in their buffer (a letter typed after the last one, a deletion
  // that closes a split) become one.
  const std::size_t replacedEnd = last < count ? last + 1 : count;
  std::size_t from = first;
  // Typing at the text's end arrives here: the piece before is taken into the replaced range and
  // the new one is extended backwards over it.
  if (from > 0 && !middle.empty() && Joins(list_->pieces[from - 1], middle.front())) {
    --from;
    middle.front().offset = list_->pieces[from].offset;
    middle.front().length += list_->pieces[from].length;
  }
  std::size_t to = replacedEnd;
  if (to < count && !middle.empty() && Joins(middle.back(), list_->pieces[to])) {
    middle.back().length += list_->pieces[to].length;
    ++to;
  }
  std::vector<Piece> joined;
  joined.reserve(middle.size());
  for (Piece& piece : middle) {
    if (!joined.empty() && Joins(joined.back(), piece)) {
      joined.back().length += piece.length;
    } else {
      joined.push_back(std::move(piece));
    }
  }

  List& list = OwnList();
  // Room first, so that nothing below can fail once the list starts to change.
  const std::size_t newCount = count - (to - from) + joined.size();
  list.pieces.reserve(newCount);
  list.ends.reserve(newCount);
  // Erasing before inserting keeps the size within the reserved room.
  list.pieces.erase(list.pieces.begin() + static_cast<std::ptrdiff_t>(from),
                    list.pieces.begin() + static_cast<std::ptrdiff_t>(to));
  list.pieces.insert(list.pieces.begin() + static_cast<std::ptrdiff_t>(from),
                     std::make_move_iterator(joined.begin()), std::make_move_iterator(joined.end()));
  list.ends.resize(list.pieces.size());
  // Ends before `from` still hold; those from it on are summed anew.
  Position at = from == 0 ? 0 : list.ends[from - 1];
  for (std::size_t i = from; i < list.pieces.size(); ++i) {
    at += list.pieces[i].length;
    list.ends[i] = at;
  }
  length_ = at;
  if (length_ == 0) list_.reset();
}

AppendBuffer* PieceTable::AddBufferFor(Position size) {
  if (size >= kOwnBufferFrom) return nullptr;
  // A buffer given up for want of room lives on through the pieces that refer to it.
  if (!add_ || add_->Room() < size) add_ = std::make_shared<AppendBuffer>(kAddBuffer);
  return add_.get();
}

PieceTable PieceTable::Added(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto size = static_cast<Position>(bytes.size());
  AppendBuffer* add = AddBufferFor(size);
  if (!add) return Copied(bytes);
  const Position offset = add->Append(bytes);
  return PieceTable(add_, offset, size);
}

void PieceTable::Replace(Position position, Position removeLength, std::string_view bytes) {
  // Bytes added and then left unused by a failure of the replace harm nothing.
  Replace(position, removeLength, Added(bytes));
}

void PieceTable::Clear() {
  list_.reset();
  length_ = 0;
  add_.reset();
}

bool PieceTable::SamePieces(const PieceTable& other) const {
  // Also covers two empty texts, whose lists are both null.
  if (list_ == other.list_) return true;
  if (length_ != other.length_ || PieceCount() != other.PieceCount()) return false;
  // Equal bytes in different buffers, or cut into pieces differently, count as different.
  return std::equal(Pieces().begin(), Pieces().end(), other.Pieces().begin(),
                    [](const Piece& a, const Piece& b) {
                      return a.buffer == b.buffer && a.offset == b.offset && a.length == b.length;
                    });
}

namespace {

/// SharedPrefix over two lists of pieces taken from the start, or from the end when
/// `fromEnd`: a cursor in each steps over bytes while both lie at the same place of a buffer.
PieceTable::Position SharedRun(const std::vector<PieceTable::Piece>& a,
                               const std::vector<PieceTable::Piece>& b, bool fromEnd) {
  using Position = PieceTable::Position;
  std::size_t i = 0, j = 0;  // pieces passed, counted from the start or the end
  Position usedA = 0, usedB = 0;  // bytes of the current pieces passed, likewise
  Position shared = 0;
  while (i < a.size() && j < b.size()) {
    const PieceTable::Piece& x = fromEnd ? a[a.size() - 1 - i] : a[i];
    const PieceTable::Piece& y = fromEnd ? b[b.size() - 1 - j] : b[j];
    // Where the next byte lies in its buffer (from the end: just past it).
    const Position atX = fromEnd ? x.offset + x.length - usedA : x.offset + usedA;
    const Position atY = fromEnd ? y.offset + y.length - usedB : y.offset + usedB;
    if (x.buffer != y.buffer || atX != atY) break;
    // Going by the shorter remainder lets differently cut lists match: one piece of 10 against 4
    // and 6 from the same places steps 4, then 6, and shares all 10.
    const Position step = std::min(x.length - usedA, y.length - usedB);
    shared += step;
    usedA += step;
    usedB += step;
    if (usedA == x.length) ++i, usedA = 0;
    if (usedB == y.length) ++j, usedB = 0;
  }
  return shared;
}

}  // namespace

PieceTable::Position PieceTable::SharedPrefix(const PieceTable& other) const {
  if (list_ == other.list_) return length_;
  return SharedRun(Pieces(), other.Pieces(), false);
}

// May overlap the shared prefix: a text of one piece against that piece twice shares its full
// length from both ends, so the two must not be added up unchecked.
PieceTable::Position PieceTable::SharedSuffix(const PieceTable& other) const {
  if (list_ == other.list_) return length_;
  return SharedRun(Pieces(), other.Pieces(), true);
}

}  // namespace mirelta
