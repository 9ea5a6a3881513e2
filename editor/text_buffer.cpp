/*
 * Stores text bytes in three ways behind one interface: a fixed block, an append area of set
 * capacity, and bytes computed on request. The first two copy straight from memory they own. The
 * third calls its maker for aligned pieces, and its Span and Copy share that maker but not the
 * piece Span keeps.
 */
#include "editor/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace mirelta {

std::shared_ptr<const BlockBuffer> BlockBuffer::Copy(std::string_view bytes) {
  // Asks for at least one byte, so an empty text still gets a block, while the recorded size stays
  // 0.
  BlockPointer block = AllocateBlock(std::max<std::size_t>(bytes.size(), 1));
  std::memcpy(block.get(), bytes.data(), bytes.size());
  return std::make_shared<const BlockBuffer>(std::move(block), static_cast<Position>(bytes.size()));
}

AppendBuffer::AppendBuffer(Position capacity)
    : bytes_(std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity))),
      capacity_(capacity) {}

void BlockBuffer::Copy(Position offset, Position end, char* out) const {
  std::memcpy(out, bytes_.get() + offset, static_cast<std::size_t>(end - offset));
}

void AppendBuffer::Copy(Position offset, Position end, char* out) const {
  std::memcpy(out, bytes_.get() + offset, static_cast<std::size_t>(end - offset));
}

// Does not check the room: the caller compares with Room() first. Writing starts at used_, so
// bytes handed out earlier stay as they were.
TextBuffer::Position AppendBuffer::Append(std::string_view bytes) {
  const Position offset = used_;
  std::memcpy(bytes_.get() + used_, bytes.data(), bytes.size());
  used_ += static_cast<Position>(bytes.size());
  return offset;
}

MadeBuffer::MadeBuffer(Position size, Maker make) : size_(size), make_(std::move(make)) {}

std::string_view MadeBuffer::Span(Position offset, Position end) const {
  // Only offset decides whether the kept piece serves; an end beyond it just shortens the span
  // returned.
  if (offset < pieceStart_ || offset >= pieceEnd_) {
    if (!piece_) piece_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(kPiece));
    const Position start = offset / kPiece * kPiece;
    const Position pieceEnd = std::min(size_, start + kPiece);
    // Forgotten first: should the maker throw, no half-made piece is taken for a made one.
    pieceStart_ = pieceEnd_ = -1;
    make_(start, pieceEnd, piece_.get());
    pieceStart_ = start;
    pieceEnd_ = pieceEnd;
  }
  return {piece_.get() + (offset - pieceStart_),
          static_cast<std::size_t>(std::min(end, pieceEnd_) - offset)};
}

// Leaves piece_ and its bounds alone, which lets it run beside Span on another thread.
void MadeBuffer::Copy(Position offset, Position end, char* out) const {
  // Whole pieces are made where they go; the part of a piece at either end is made aside.
  std::unique_ptr<char[]> aside;
  while (offset < end) {
    const Position start = offset / kPiece * kPiece;
    const Position pieceEnd = std::min(size_, start + kPiece);
    const Position count = std::min(end, pieceEnd) - offset;
    // With size_ 200000, copying [60000, 140000) takes 5536 bytes from aside, makes 65536
    // directly, then takes 8928 from aside. A short last piece also goes direct when the copy
    // covers it from its start.
    if (start == offset && pieceEnd <= end) {
      make_(start, pieceEnd, out);
    } else {
      if (!aside) aside = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(kPiece));
      make_(start, pieceEnd, aside.get());
      std::memcpy(out, aside.get() + (offset - start), static_cast<std::size_t>(count));
    }
    out += count;
    offset += count;
  }
}

}  // namespace mirelta
