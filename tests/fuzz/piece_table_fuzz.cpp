// The piece table under the fuzzer's sequence of operations (replaces with typed bytes, with
// many bytes, with slices of the text itself, of an older snapshot or of bytes made on demand;
// deletes, typing runs, snapshots kept in a small ring and edited in turn, moves, clears)
// against a plain string per table, with every table compared in full after every step and
// random ranges read through each of the reading helpers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "editor/piece_table.h"
#include "editor/text_buffer.h"
#include "editor/text_reader.h"

namespace {

using mirelta::PieceTable;
using Position = PieceTable::Position;

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "piece table: %s\n", what);
  std::abort();
}

/// A table and the string it must hold.
struct Text {
  PieceTable table;
  std::string bytes;
};

/// Texts grow no further than this, so that the checks after every step stay fast.
constexpr Position kLongest = Position{160} << 10;

/// The bytes made buffers give: a fixed random run that each buffer starts at its own place.
const std::string& MadePattern() {
  static const std::string pattern = [] {
    std::string bytes(65521, '\0');  // a prime, so that no 64 KB piece repeats another
    std::uint64_t x = 1;
    for (char& byte : bytes) {
      x = x * 6364136223846793005u + 1442695040888963407u;
      byte = "ACGTacgtN\n"[(x >> 33) % 10];
    }
    return bytes;
  }();
  return pattern;
}

/// Writes bytes [from, to) of the made buffer that starts the pattern at `start`.
void Make(std::size_t start, Position from, Position to, char* out) {
  const std::string& pattern = MadePattern();
  std::size_t at = (start + static_cast<std::size_t>(from)) % pattern.size();
  for (auto left = static_cast<std::size_t>(to - from); left > 0;) {
    const std::size_t run = std::min(left, pattern.size() - at);
    std::memcpy(out, pattern.data() + at, run);
    out += run;
    left -= run;
    at = 0;
  }
}

/// The whole text, its pieces and the joins between them.
void ExpectSame(const Text& text, const char* which) {
  Expect(text.table.Length() == static_cast<Position>(text.bytes.size()), which);
  Expect(text.table.Empty() == text.bytes.empty(), which);
  Position total = 0;
  const auto& pieces = text.table.Pieces();
  Expect(pieces.size() == text.table.PieceCount(), "PieceCount and Pieces disagree");
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Expect(pieces[i].length > 0, "an empty piece");
    total += pieces[i].length;
    if (i > 0) {
      Expect(!(pieces[i - 1].buffer == pieces[i].buffer &&
               pieces[i - 1].offset + pieces[i - 1].length == pieces[i].offset),
             "two pieces that meet in their buffer stay apart");
    }
  }
  Expect(total == text.table.Length(), "the pieces do not add up to the length");
  Position at = 0;
  const bool all = mirelta::ForEachSpan(
      text.table, 0, text.table.Length(), [&](Position spanAt, std::string_view span) {
        Expect(spanAt == at && !span.empty(), "spans do not follow each other");
        Expect(text.bytes.compare(static_cast<std::size_t>(at), span.size(), span) == 0, which);
        at += static_cast<Position>(span.size());
        return true;
      });
  Expect(all && at == text.table.Length(), "ForEachSpan stopped early");
}

/// Reads [from, to) of `text` through every helper.
void ExpectReads(const Text& text, Position from, Position to, char byte,
                 FuzzedDataProvider& input) {
  const std::string_view bytes = text.bytes;
  const auto expected =
      bytes.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  if (from < to) {
    const std::string_view span = text.table.Span(from, to);
    Expect(!span.empty() && static_cast<Position>(span.size()) <= to - from &&
               expected.starts_with(span),
           "Span");
    Expect(mirelta::ByteAt(text.table, from) == bytes[static_cast<std::size_t>(from)], "ByteAt");
  }
  std::string scratch;
  Expect(mirelta::Window(text.table, from, to, scratch) == expected, "Window");
  Expect(mirelta::Bytes(text.table, from, to) == expected, "Bytes");
  const std::size_t found = expected.find(byte);
  Expect(mirelta::FindByte(text.table, byte, from, to) ==
             (found == std::string_view::npos ? -1 : from + static_cast<Position>(found)),
         "FindByte");
  Expect(mirelta::CountByte(text.table, byte, from, to) ==
             static_cast<Position>(std::count(expected.begin(), expected.end(), byte)),
         "CountByte");
  // A cursor walking in steps both ways, with a jump now and then.
  if (bytes.empty()) return;
  mirelta::ByteCursor cursor(text.table);
  const Position last = static_cast<Position>(bytes.size()) - 1;
  Position at = std::min(from, last);
  const int steps = input.ConsumeIntegralInRange(1, 64);
  const bool back = input.ConsumeBool();
  for (int i = 0; i < steps && at >= 0 && at <= last; ++i) {
    Expect(cursor.At(at) == bytes[static_cast<std::size_t>(at)], "ByteCursor");
    at += back ? -1 : 1;
  }
  at = input.ConsumeIntegralInRange<Position>(0, last);
  for (int i = 0; i < 64 && at >= 0 && at <= last; ++i) {
    Expect(cursor.At(at) == bytes[static_cast<std::size_t>(at)], "ByteCursor after a jump");
    at += back ? 1 : -1;
  }
}

/// A range [from, to) of a text of `length` bytes.
std::pair<Position, Position> Range(FuzzedDataProvider& input, Position length) {
  const Position from = input.ConsumeIntegralInRange<Position>(0, length);
  // Mostly short, so that edits cluster and meet earlier ones.
  const Position most = input.ConsumeBool() ? std::min<Position>(length - from, 16) : length - from;
  return {from, from + input.ConsumeIntegralInRange<Position>(0, most)};
}

/// Replaces [from, to) of `text` by `inserted`, which holds `bytes`.
void Replace(Text& text, std::pair<Position, Position> range, const PieceTable& inserted,
             std::string_view bytes) {
  const auto [from, to] = range;
  text.table.Replace(from, to - from, inserted);
  text.bytes.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), bytes);
}

void ReplaceWithBytes(Text& text, std::pair<Position, Position> range, std::string_view bytes) {
  const auto [from, to] = range;
  text.table.Replace(from, to - from, bytes);
  text.bytes.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // texts[0] is the text being edited; the others are the ring of snapshots.
  std::array<Text, 4> texts;
  std::size_t nextSnapshot = 1;
  while (input.remaining_bytes() > 0) {
    const int op = input.ConsumeIntegralInRange(0, 12);
    // Most steps edit the text; some edit a snapshot, so that both sides of a copy go on.
    const std::size_t which = input.ConsumeIntegralInRange(0, 3) == 0
                                  ? input.ConsumeIntegralInRange<std::size_t>(0, texts.size() - 1)
                                  : 0;
    Text& text = texts[which];
    const auto length = static_cast<Position>(text.bytes.size());
    switch (op) {
      case 0:
      case 1: {  // a few typed or pasted bytes
        const std::string bytes = input.ConsumeRandomLengthString(24);
        ReplaceWithBytes(text, Range(input, length), bytes);
        break;
      }
      case 2: {  // typing: one byte after another, or backspaces
        Position at = input.ConsumeIntegralInRange<Position>(0, length);
        const int count = input.ConsumeIntegralInRange(1, 12);
        if (input.ConsumeBool()) {
          for (int i = 0; i < count; ++i, ++at) {
            const char letter = input.ConsumeIntegral<char>();
            ReplaceWithBytes(text, {at, at}, std::string_view(&letter, 1));
          }
        } else {
          for (int i = 0; i < count && at > 0; ++i, --at) ReplaceWithBytes(text, {at - 1, at}, "");
        }
        break;
      }
      case 3: {  // many bytes, around the size that gets a buffer of its own
        if (length > kLongest / 2) {
          ReplaceWithBytes(text, {0, length / 2}, "");
          break;
        }
        const Position many =
            (Position{16} << 10) + input.ConsumeIntegralInRange<Position>(-2, 20000);
        const char first = input.ConsumeIntegral<char>();
        std::string bytes(static_cast<std::size_t>(many), first);
        for (std::size_t i = 0; i < bytes.size(); i += 61) bytes[i] = static_cast<char>(i / 61);
        ReplaceWithBytes(text, Range(input, length), bytes);
        break;
      }
      case 4: {  // a slice of a text (maybe this one) put somewhere in this one
        const Text& source = texts[input.ConsumeIntegralInRange<std::size_t>(0, texts.size() - 1)];
        const auto [from, to] = Range(input, static_cast<Position>(source.bytes.size()));
        if (length + (to - from) > kLongest) break;
        const PieceTable slice = source.table.Slice(from, to);
        const std::string bytes = source.bytes.substr(static_cast<std::size_t>(from),
                                                      static_cast<std::size_t>(to - from));
        Replace(text, Range(input, length), slice, bytes);
        break;
      }
      case 5: {  // the whole of another text, or of itself
        Text& source = texts[input.ConsumeIntegralInRange<std::size_t>(0, texts.size() - 1)];
        if (length + static_cast<Position>(source.bytes.size()) > kLongest) break;
        const std::string bytes = source.bytes;
        Replace(text, Range(input, length), source.table, bytes);
        break;
      }
      case 6:  // a delete
        ReplaceWithBytes(text, Range(input, length), "");
        break;
      case 7:  // a snapshot of the text into the ring
        texts[nextSnapshot] = texts[0];
        Expect(texts[nextSnapshot].table.SamePieces(texts[0].table), "a copy has other pieces");
        nextSnapshot = nextSnapshot % (texts.size() - 1) + 1;
        break;
      case 8:
        text.table.Clear();
        text.bytes.clear();
        break;
      case 9: {  // a text moved over another; the moved-from one is empty
        Text& source = texts[input.ConsumeIntegralInRange<std::size_t>(0, texts.size() - 1)];
        if (&source == &text) break;
        text.table = std::move(source.table);
        text.bytes = std::move(source.bytes);
        source.bytes.clear();
        break;
      }
      case 10: {  // bytes made on demand, part of a buffer of a few 64 KB pieces
        const Position made =
            input.ConsumeIntegralInRange<Position>(1, 3 * mirelta::MadeBuffer::kPiece + 7);
        const auto start = input.ConsumeIntegral<std::uint16_t>();
        const Position from = input.ConsumeIntegralInRange<Position>(0, made - 1);
        const Position to = input.ConsumeIntegralInRange<Position>(from + 1, made);
        if (length + (to - from) > kLongest) break;
        auto buffer = std::make_shared<const mirelta::MadeBuffer>(
            made,
            [start](Position begin, Position end, char* out) { Make(start, begin, end, out); });
        std::string bytes(static_cast<std::size_t>(to - from), '\0');
        Make(start, from, to, bytes.data());
        Replace(text, Range(input, length), PieceTable(buffer, from, to - from), bytes);
        break;
      }
      case 11: {  // two texts: same pieces means same bytes
        const Text& other = texts[input.ConsumeIntegralInRange<std::size_t>(0, texts.size() - 1)];
        if (text.table.SamePieces(other.table)) Expect(text.bytes == other.bytes, "SamePieces");
        break;
      }
      case 12: {  // reads of a range
        const auto [from, to] = Range(input, length);
        ExpectReads(text, from, to, input.ConsumeIntegral<char>(), input);
        break;
      }
    }
    ExpectSame(texts[0], "the text differs");
    for (std::size_t i = 1; i < texts.size(); ++i) ExpectSame(texts[i], "a snapshot differs");
  }
  return 0;
}
