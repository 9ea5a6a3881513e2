// A text read as spans: the one way the editor's parts read a text that need not lie in one
// block (pieces over several buffers, or a result made on demand). The reading helpers that
// work on any source are in text_reader.h.
#pragma once

#include <cstdint>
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
  std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

}  // namespace mirelta
