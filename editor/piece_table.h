// A text as a list of pieces over immutable buffers (TextBuffer): each piece says which bytes
// of which buffer come next. An edit splits at most two pieces and puts others between them,
// whatever the text's size; typed bytes are appended to an add buffer, and typing at the end
// of the bytes typed just before grows their piece. A copy of a table is a snapshot of its text
// that costs no more than a reference: the list is shared until one of them is edited.
//
// The list is a vector with the end of each piece beside it, searched in O(log n); an edit
// moves the entries after it, which stays cheap while pieces number in the thousands (each
// place the user edits adds two, and pieces that meet again in their buffer join).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/text_buffer.h"
#include "editor/text_source.h"

namespace mirelta {

class PieceTable final : public TextSource {
 public:
  struct Piece {
    std::shared_ptr<const TextBuffer> buffer;
    Position offset = 0;  // in the buffer
    Position length = 0;
  };

  /// The empty text.
  PieceTable() = default;
  PieceTable(const PieceTable&) = default;
  PieceTable& operator=(const PieceTable&) = default;
  /// Leaves `other` the empty text (its length goes with its list).
  PieceTable(PieceTable&& other) noexcept
      : list_(std::move(other.list_)), length_(std::exchange(other.length_, 0)),
        add_(std::move(other.add_)) {}
  PieceTable& operator=(PieceTable&& other) noexcept {
    list_ = std::move(other.list_);
    length_ = std::exchange(other.length_, 0);
    add_ = std::move(other.add_);
    return *this;
  }
  /// The `length` bytes of `buffer` from `offset`.
  PieceTable(std::shared_ptr<const TextBuffer> buffer, Position offset, Position length);
  /// A copy of `bytes` in a buffer of its own; throws std::bad_alloc.
  static PieceTable Copied(std::string_view bytes);

  Position Length() const override { return length_; }
  bool Empty() const { return length_ == 0; }
  std::string_view Span(Position at, Position end) const override;
  void Copy(Position from, Position to, char* out) const override;
  std::string_view Direct(Position from, Position to) const override;
  std::size_t PieceCount() const { return list_ ? list_->pieces.size() : 0; }
  /// The pieces, in order.
  const std::vector<Piece>& Pieces() const;

  /// Bytes [from, to) as a text of their own, sharing this text's buffers.
  PieceTable Slice(Position from, Position to) const;
  /// Replaces bytes [position, position + removeLength) by the text `inserted`.
  void Replace(Position position, Position removeLength, const PieceTable& inserted);
  /// Replaces bytes [position, position + removeLength) by Added(bytes). Throws
  /// std::bad_alloc with nothing changed.
  void Replace(Position position, Position removeLength, std::string_view bytes);
  /// A copy of `bytes` as a text of its own, kept in this text's add buffer (or, for many
  /// bytes, in a buffer of their own), so that putting it in this text after the bytes added
  /// just before grows their piece. Throws std::bad_alloc.
  PieceTable Added(std::string_view bytes);
  /// Empties the text and lets go of every buffer it held.
  void Clear();

  /// Whether a copy of this table (a snapshot) shares its list of pieces.
  bool ListShared() const { return list_ && list_.use_count() > 1; }
  /// Whether both texts are made of the same pieces (then they hold the same bytes).
  bool SamePieces(const PieceTable& other) const;
  /// How many bytes from the start both texts take from the same places of the same buffers,
  /// and so hold the same, known from the pieces alone (at most their common prefix): what an
  /// edit left of a snapshot's start.
  Position SharedPrefix(const PieceTable& other) const;
  /// The same from the ends.
  Position SharedSuffix(const PieceTable& other) const;

 private:
  struct List {
    std::vector<Piece> pieces;
    std::vector<Position> ends;  // ends[i]: the text position after pieces[i]
  };

  /// The piece that holds position `at` (< length_).
  std::size_t PieceAt(Position at) const;
  /// The list, made this table's own before an edit.
  List& OwnList();
  /// Where typed bytes go: an add buffer with room for `size` more, or null for bytes that
  /// get a buffer of their own.
  AppendBuffer* AddBufferFor(Position size);

  /// Shared with the snapshots taken since the last edit; null for the empty text.
  std::shared_ptr<List> list_;
  Position length_ = 0;
  std::shared_ptr<AppendBuffer> add_;
};

}  // namespace mirelta
