// Buffers whose bytes are made on demand in 64 KB pieces, read through a piece table: every
// reader gets what the maker gives at every piece boundary, only what is read is made, and a
// text mixes made and typed bytes.
#include "editor/piece_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/text_buffer.h"
#include "editor/text_reader.h"
#include "tests/editor/piece_table_support.h"

namespace mirelta {
namespace {

using Position = TextSource::Position;

using test::Checked;

/// The bytes a maker gives: each differs from its neighbours in the text and 64 KB away.
char MadeByte(Position at) {
  const auto x = static_cast<std::uint64_t>(at) * 0x9E3779B97F4A7C15u;
  return static_cast<char>(x >> 56);
}

struct Made {
  std::shared_ptr<const MadeBuffer> buffer;
  std::shared_ptr<std::vector<std::pair<Position, Position>>> calls;
};

Made MakeBuffer(Position size) {
  auto calls = std::make_shared<std::vector<std::pair<Position, Position>>>();
  auto buffer =
      std::make_shared<const MadeBuffer>(size, [calls](Position from, Position to, char* out) {
        calls->emplace_back(from, to);
        for (Position at = from; at < to; ++at) *out++ = MadeByte(at);
      });
  return {std::move(buffer), std::move(calls)};
}

std::string MadeBytes(Position from, Position to) {
  std::string bytes;
  for (Position at = from; at < to; ++at) bytes += MadeByte(at);
  return bytes;
}

constexpr Position kMadePiece = MadeBuffer::kPiece;

TEST(MadeBuffer, APieceTableReadsWhatTheMakerGivesAtEveryPieceBoundary) {
  const Position size = 3 * kMadePiece + 123;
  const Made made = MakeBuffer(size);
  const PieceTable table(made.buffer, 0, size);
  EXPECT_EQ(Checked(table), MadeBytes(0, size));
  // Every span stays inside one made piece, and every piece is made aligned.
  for (Position at = 0; at < size;) {
    const std::string_view span = table.Span(at, size);
    EXPECT_EQ(at / kMadePiece, (at + static_cast<Position>(span.size()) - 1) / kMadePiece);
    at += static_cast<Position>(span.size());
  }
  for (const auto& [from, to] : *made.calls) {
    EXPECT_EQ(from % kMadePiece, 0);
    EXPECT_EQ(to, std::min(size, from + kMadePiece));
  }
  struct Case {
    Position from, to;
  };
  const Case cases[] = {{kMadePiece - 1, kMadePiece + 1},
                        {2 * kMadePiece - 3, 2 * kMadePiece + 3},
                        {3 * kMadePiece - 1, 3 * kMadePiece},
                        {3 * kMadePiece, size},
                        {size - 1, size},
                        {kMadePiece - 5, 3 * kMadePiece + 5},
                        {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
    std::string scratch;
    EXPECT_EQ(Window(table, c.from, c.to, scratch), MadeBytes(c.from, c.to));
    EXPECT_EQ(Bytes(table, c.from, c.to), MadeBytes(c.from, c.to));
    EXPECT_EQ(ByteAt(table, c.to - 1), MadeByte(c.to - 1));
    const char last = MadeByte(c.to - 1);
    const Position found = FindByte(table, last, c.from, c.to);
    ASSERT_NE(found, -1);
    EXPECT_EQ(MadeByte(found), last);
    EXPECT_EQ(MadeBytes(c.from, found).find(last), std::string::npos);
  }
  // A scan back and forth across a boundary, and bytes read far apart in turn.
  ByteCursor cursor(table);
  for (Position at = 2 * kMadePiece + 2; at >= 2 * kMadePiece - 2; --at) {
    EXPECT_EQ(cursor.At(at), MadeByte(at));
  }
  for (Position at = 2 * kMadePiece - 2; at <= 2 * kMadePiece + 2; ++at) {
    EXPECT_EQ(cursor.At(at), MadeByte(at));
  }
  for (Position at : {Position{5}, size - 1, kMadePiece, Position{6}, size - 2}) {
    EXPECT_EQ(ByteAt(table, at), MadeByte(at));
  }
}

TEST(MadeBuffer, OnlyWhatIsReadIsMade) {
  const Made made = MakeBuffer(10 * kMadePiece);
  const PieceTable table(made.buffer, 0, 10 * kMadePiece);
  EXPECT_TRUE(made.calls->empty());
  EXPECT_EQ(Bytes(table, 4 * kMadePiece + 7, 4 * kMadePiece + 9),
            MadeBytes(4 * kMadePiece + 7, 4 * kMadePiece + 9));
  EXPECT_EQ(ByteAt(table, 4 * kMadePiece + 100), MadeByte(4 * kMadePiece + 100));
  // Only the piece read is made: once for the copy, which makes it aside, and once for the
  // span, which keeps it.
  const std::vector<std::pair<Position, Position>> onlyThatPiece = {
      {4 * kMadePiece, 5 * kMadePiece}, {4 * kMadePiece, 5 * kMadePiece}};
  EXPECT_EQ(*made.calls, onlyThatPiece);
  // A forward scan makes each piece it crosses once.
  made.calls->clear();
  ByteCursor cursor(table);
  for (Position at = kMadePiece / 2; at < 3 * kMadePiece + 5; ++at) {
    ASSERT_EQ(cursor.At(at), MadeByte(at));
  }
  const std::vector<std::pair<Position, Position>> scanned = {{0, kMadePiece},
                                                              {kMadePiece, 2 * kMadePiece},
                                                              {2 * kMadePiece, 3 * kMadePiece},
                                                              {3 * kMadePiece, 4 * kMadePiece}};
  EXPECT_EQ(*made.calls, scanned);
}

TEST(MadeBuffer, ATextMixingMadeAndTypedBytesReadsRight) {
  const Position size = 2 * kMadePiece + 1000;
  const Made made = MakeBuffer(size);
  // Part of the buffer, not from its start: offsets in the buffer differ from text positions.
  const Position offset = 300;
  PieceTable table(made.buffer, offset, size - offset - 200);
  std::string expected = MadeBytes(offset, size - 200);
  const auto edit = [&](Position at, Position removed, std::string_view bytes) {
    table.Replace(at, removed, bytes);
    expected.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(removed), bytes);
  };
  const Position boundary = kMadePiece - offset;  // text position of the buffer's byte 64 K
  edit(boundary, 0, "ACGT");
  edit(boundary - 1, 0, "n");
  edit(2 * kMadePiece - offset, 10, "TT");  // across the second boundary
  edit(0, 0, "start");
  edit(table.Length(), 0, "end");
  edit(boundary + 2, 8, "");  // across typed bytes and into made ones
  const PieceTable snapshot = table;
  const std::string snapshotText = expected;
  // Bytes of the made buffer pasted again elsewhere, as a slice.
  const PieceTable slice = table.Slice(boundary - 10, boundary + 30);
  table.Replace(20, 0, slice);
  expected.insert(20, expected.substr(static_cast<std::size_t>(boundary - 10), 40));
  EXPECT_EQ(Checked(table), expected);
  EXPECT_EQ(Checked(snapshot), snapshotText);
  // Windows across every join, both ways of reading.
  std::string scratch;
  ByteCursor cursor(table);
  Position start = 0;
  for (const PieceTable::Piece& piece : table.Pieces()) {
    const Position from = std::max<Position>(start - 3, 0);
    const Position to = std::min(start + 3, table.Length());
    EXPECT_EQ(Window(table, from, to, scratch), expected.substr(from, to - from)) << start;
    for (Position at = to - 1; at >= from; --at) EXPECT_EQ(cursor.At(at), expected[at]) << at;
    start += piece.length;
  }
}

}  // namespace
}  // namespace mirelta
