// Reading a TextSource: its spans in order, single bytes, small joined windows where a scan
// needs bytes across the join of two spans, and searches for one byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/byte_scan.h"
#include "editor/text_source.h"

namespace mirelta {

/// Calls visit(at, span) for consecutive spans that cover [from, to) in order, until visit
/// returns false; returns whether every span was visited.
template <class Visit>
bool ForEachSpan(const TextSource& text, TextSource::Position from, TextSource::Position to,
                 Visit&& visit) {
  while (from < to) {
    const std::string_view span = text.Span(from, to);
    if (!visit(from, span)) return false;
    from += static_cast<TextSource::Position>(span.size());
  }
  return true;
}

/// Copies bytes [from, to) to `out`.
inline void CopyBytes(const TextSource& text, TextSource::Position from, TextSource::Position to,
                      char* out) {
  if (from < to) text.Copy(from, to, out);
}

/// Bytes [from, to) as a string of their own.
inline std::string Bytes(const TextSource& text, TextSource::Position from,
                         TextSource::Position to) {
  std::string bytes(static_cast<std::size_t>(std::max<TextSource::Position>(to - from, 0)), '\0');
  CopyBytes(text, from, to, bytes.data());
  return bytes;
}

/// The whole text as a string of its own (tests and small texts).
inline std::string Bytes(const TextSource& text) { return Bytes(text, 0, text.Length()); }

/// Whether the text holds `bytes` from `from` on (from + bytes.size() <= Length()).
inline bool HoldsAt(const TextSource& text, TextSource::Position from, std::string_view bytes) {
  return ForEachSpan(text, from, from + static_cast<TextSource::Position>(bytes.size()),
                     [&](TextSource::Position at, std::string_view span) {
                       return std::memcmp(span.data(), bytes.data() + (at - from), span.size()) == 0;
                     });
}

inline char ByteAt(const TextSource& text, TextSource::Position at) {
  return text.Span(at, at + 1)[0];
}

/// Bytes [from, to) in one view: the span itself when they lie in one, else joined in
/// `scratch`. Valid as long as a span of `text` and `scratch` are.
inline std::string_view Window(const TextSource& text, TextSource::Position from,
                               TextSource::Position to, std::string& scratch) {
  if (from >= to) return {};
  const std::string_view first = text.Span(from, to);
  if (static_cast<TextSource::Position>(first.size()) == to - from) return first;
  scratch.assign(first);
  ForEachSpan(text, from + static_cast<TextSource::Position>(first.size()), to,
              [&](TextSource::Position, std::string_view span) {
                scratch.append(span);
                return true;
              });
  return scratch;
}

/// Bytes [from, to): where they lie in memory when one place holds them (Direct), else copied
/// to `room`. Thread-safe as Direct and Copy are; valid as long as the text and `room` are.
inline std::string_view DirectOrCopied(const TextSource& text, TextSource::Position from,
                                       TextSource::Position to, std::string& room) {
  if (from >= to) return {};
  if (const std::string_view direct = text.Direct(from, to); !direct.empty()) return direct;
  room.resize(static_cast<std::size_t>(to - from));
  text.Copy(from, to, room.data());
  return room;
}

/// The first `byte` in [from, to), or -1.
inline TextSource::Position FindByte(const TextSource& text, char byte, TextSource::Position from,
                                     TextSource::Position to) {
  TextSource::Position found = -1;
  ForEachSpan(text, from, to, [&](TextSource::Position at, std::string_view span) {
    const std::size_t index = scan::FindByte(span, byte);
    if (index == scan::kNotFound) return true;
    found = at + static_cast<TextSource::Position>(index);
    return false;
  });
  return found;
}

/// How many bytes of [from, to) equal `byte`.
inline TextSource::Position CountByte(const TextSource& text, char byte, TextSource::Position from,
                                      TextSource::Position to) {
  TextSource::Position count = 0;
  ForEachSpan(text, from, to, [&](TextSource::Position, std::string_view span) {
    count += static_cast<TextSource::Position>(scan::CountByte(span, byte));
    return true;
  });
  return count;
}

/// Single bytes of a text for scans that step a byte or a few at a time, forward or back: the
/// span that holds the last byte read serves the next one while it can.
class ByteCursor {
 public:
  using Position = TextSource::Position;

  explicit ByteCursor(const TextSource& text) : text_(&text) {}

  char At(Position at) {
    // One unsigned compare tells both sides: a byte before the span wraps to a large offset.
    if (static_cast<std::size_t>(at - spanStart_) >= span_.size()) [[unlikely]] Fetch(at);
    return span_[static_cast<std::size_t>(at - spanStart_)];
  }

  /// The first `byte` in [from, to), or -1: searched in the span held, then span by span. The
  /// last span read stays held, so At and Find may take turns even on a source that reuses its
  /// room.
  Position Find(char byte, Position from, Position to) {
    while (from < to) {
      if (from < spanStart_ || from >= spanStart_ + static_cast<Position>(span_.size())) {
        spanStart_ = from;
        span_ = text_->Span(from, to);
      }
      const Position end = std::min(to, spanStart_ + static_cast<Position>(span_.size()));
      const std::size_t index =
          scan::FindByte(span_.substr(0, static_cast<std::size_t>(end - spanStart_)), byte,
                         static_cast<std::size_t>(from - spanStart_));
      if (index != scan::kNotFound) return spanStart_ + static_cast<Position>(index);
      from = end;
    }
    return -1;
  }

 private:
  /// A span that holds `at`, reaching back a little for scans that go backwards.
  void Fetch(Position at) {
    constexpr Position kBack = 4096;
    const Position length = text_->Length();
    spanStart_ = std::max<Position>(at - kBack, 0);
    span_ = text_->Span(spanStart_, std::min(length, at + kBack));
    if (at >= spanStart_ + static_cast<Position>(span_.size())) {
      spanStart_ = at;
      span_ = text_->Span(at, std::min(length, at + kBack));
    }
  }

  const TextSource* text_;
  Position spanStart_ = 0;
  std::string_view span_;
};

}  // namespace mirelta
