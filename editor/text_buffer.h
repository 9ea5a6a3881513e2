// Bytes that the pieces of a text point into. A buffer never changes a byte once a piece can
// point at it, so a text, its snapshots and its undo steps share buffers freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/big_block.h"

namespace mirelta {

class TextBuffer {
 public:
  using Position = std::int64_t;

  virtual ~TextBuffer() = default;
  /// The bytes from `offset` up to at most `end` that lie in one span: at least one when
  /// offset < end. Valid while the buffer lives and until the next Span call on it (a buffer
  /// that makes its bytes on demand may reuse the room). From one thread at a time.
  virtual std::string_view Span(Position offset, Position end) const = 0;
  /// Copies bytes [offset, end) to `out`. From any thread, beside Span on another.
  virtual void Copy(Position offset, Position end, char* out) const = 0;
  /// The buffer's bytes where they lie in memory for good; null for bytes made on demand.
  virtual const char* Memory() const { return nullptr; }
};

/// A block of fixed bytes: a file's text, a paste, a text the program wrote.
class BlockBuffer final : public TextBuffer {
 public:
  BlockBuffer(BlockPointer bytes, Position size) : bytes_(std::move(bytes)), size_(size) {}
  /// A copy of `bytes`; throws std::bad_alloc.
  static std::shared_ptr<const BlockBuffer> Copy(std::string_view bytes);

  std::string_view Span(Position offset, Position end) const override {
    return {bytes_.get() + offset, static_cast<std::size_t>(end - offset)};
  }
  void Copy(Position offset, Position end, char* out) const override;
  const char* Memory() const override { return bytes_.get(); }
  const char* Data() const { return bytes_.get(); }
  /// For the one holder of the buffer, while no piece of anyone else points into it.
  char* WritableData() { return bytes_.get(); }
  Position Size() const { return size_; }

 private:
  BlockPointer bytes_;
  Position size_;
};

/// Where typed bytes go: appended at its end while it has room, never changed after.
class AppendBuffer final : public TextBuffer {
 public:
  explicit AppendBuffer(Position capacity);

  std::string_view Span(Position offset, Position end) const override {
    return {bytes_.get() + offset, static_cast<std::size_t>(end - offset)};
  }
  void Copy(Position offset, Position end, char* out) const override;
  const char* Memory() const override { return bytes_.get(); }
  Position Used() const { return used_; }
  Position Room() const { return capacity_ - used_; }
  /// Appends `bytes` (at most Room()) and returns their offset.
  Position Append(std::string_view bytes);

 private:
  std::unique_ptr<char[]> bytes_;
  Position capacity_;
  Position used_ = 0;
};

/// Bytes made on demand, a piece at a time, by a function of something fixed (a result of a
/// snapshot of another text): only what is read is made. The last piece Span made is kept;
/// Copy makes what it copies straight where it goes.
class MadeBuffer final : public TextBuffer {
 public:
  /// Writes bytes [from, to) of the buffer to `out`; may run on several threads at once.
  using Maker = std::function<void(Position from, Position to, char* out)>;

  MadeBuffer(Position size, Maker make);

  std::string_view Span(Position offset, Position end) const override;
  void Copy(Position offset, Position end, char* out) const override;
  Position Size() const { return size_; }

  /// Bytes are made in pieces of this size, aligned to it.
  static constexpr Position kPiece = Position{64} << 10;

 private:
  Position size_;
  Maker make_;
  mutable std::unique_ptr<char[]> piece_;
  mutable Position pieceStart_ = -1;  // -1: none made yet
  mutable Position pieceEnd_ = -1;
};

}  // namespace mirelta
