// A text read as spans: the one way the editor's parts read a text that need not lie in one
// block (pieces over several buffers, or a result made on demand). The reading helpers that
// work on any source are in text_reader.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace mirelta {

class TextSource {
 public:
  using Position = std::int64_t;

  virtual ~TextSource() = default;

  virtual Position Length() const = 0;
  /// The bytes from `at` (0 <= at < end <= Length()) up to at most `end` that lie in one span:
  /// at least one byte. Valid until the text changes or the next Span call on this source or
  /// on a text that shares its buffers (bytes made on demand may reuse the room).
  virtual std::string_view Span(Position at, Position end) const = 0;
  /// Copies bytes [from, to) to `out`. A source whose spans may be made on demand copies
  /// without them, so that it may be read from another thread while the text does not change
  /// (a save on a worker thread).
  virtual void Copy(Position from, Position to, char* out) const {
    while (from < to) {
      const std::string_view span = Span(from, to);
      std::memcpy(out, span.data(), span.size());
      out += span.size();
      from += static_cast<Position>(span.size());
    }
  }
  /// Bytes [from, to) where they lie, when they lie in one block of memory that holds them
  /// for good; empty otherwise. From any thread, as Copy.
  virtual std::string_view Direct(Position /*from*/, Position /*to*/) const { return {}; }
};

/// A text held in one block, as a source.
class ContiguousSource final : public TextSource {
 public:
  ContiguousSource() = default;
  explicit ContiguousSource(std::string_view text) : text_(text) {}

  Position Length() const override { return static_cast<Position>(text_.size()); }
  std::string_view Span(Position at, Position end) const override {
    return text_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(end - at));
  }
  void Copy(Position from, Position to, char* out) const override {
    text_.copy(out, static_cast<std::size_t>(to - from), static_cast<std::size_t>(from));
  }
  std::string_view Direct(Position from, Position to) const override { return Span(from, to); }

 private:
  std::string_view text_;
};

}  // namespace mirelta
