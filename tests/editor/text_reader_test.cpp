// The helpers that read any text source, over spans cut small and over a piece table of many
// pieces: windows that join spans only where they must, byte search and count, spans visited
// in order, and a byte cursor walking both ways.
#include "editor/piece_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/text_reader.h"
#include "editor/text_source.h"
#include "tests/editor/piece_table_support.h"

namespace mirelta {
namespace {

using Position = TextSource::Position;

using test::Checked;

/// A text whose spans end at the given cuts, to make every reader join spans.
class CutSource final : public TextSource {
 public:
  CutSource(std::string text, std::vector<Position> cuts)
      : text_(std::move(text)), cuts_(std::move(cuts)) {}

  Position Length() const override { return static_cast<Position>(text_.size()); }
  std::string_view Span(Position at, Position end) const override {
    ++spans;
    const auto next = std::upper_bound(cuts_.begin(), cuts_.end(), at);
    if (next != cuts_.end()) end = std::min(end, *next);
    return std::string_view(text_).substr(static_cast<std::size_t>(at),
                                          static_cast<std::size_t>(end - at));
  }
  const std::string& Text() const { return text_; }

  mutable int spans = 0;

 private:
  std::string text_;
  std::vector<Position> cuts_;
};

/// "ACGTNacgtn..." cut after bytes 3, 4, 8 and every 5 from there.
CutSource SmallSpans() {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "ACGTNacgtn"[i % 10];
  std::vector<Position> cuts = {3, 4, 8};
  for (Position cut = 13; cut < 40; cut += 5) cuts.push_back(cut);
  return CutSource(text, cuts);
}

TEST(TextReader, WindowJoinsSpansOnlyWhereItMust) {
  const CutSource source = SmallSpans();
  struct Case {
    Position from, to;
    bool inOneSpan;
  };
  const Case cases[] = {{0, 3, true},   {0, 4, false},  {2, 5, false},  {3, 4, true},
                        {2, 30, false}, {0, 40, false}, {38, 40, true}, {5, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
    std::string scratch = "old";
    const std::string_view window = Window(source, c.from, c.to, scratch);
    EXPECT_EQ(window, source.Text().substr(c.from, c.to - c.from));
    if (c.from < c.to) {
      EXPECT_EQ(window.data() == scratch.data(), !c.inOneSpan);
    }
  }
}

TEST(TextReader, FindAndCountBytesAcrossSpans) {
  const CutSource source = SmallSpans();
  struct Case {
    char byte;
    Position from, to;
    Position found;
  };
  const Case cases[] = {
      {'A', 0, 40, 0},   {'T', 0, 40, 3},  {'N', 0, 40, 4},   {'a', 0, 40, 5},   {'A', 1, 40, 10},
      {'n', 5, 40, 9},   {'n', 5, 9, -1},  {'n', 5, 10, 9},   {'T', 4, 13, -1},  {'T', 4, 14, 13},
      {'C', 12, 12, -1}, {'x', 0, 40, -1}, {'n', 30, 40, 39}, {'n', 39, 40, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.byte << " in [" << c.from << ", " << c.to << ")");
    EXPECT_EQ(FindByte(source, c.byte, c.from, c.to), c.found);
    const std::string_view range = std::string_view(source.Text()).substr(c.from, c.to - c.from);
    EXPECT_EQ(CountByte(source, c.byte, c.from, c.to),
              static_cast<Position>(std::count(range.begin(), range.end(), c.byte)));
  }
  // A search stops at the span that holds the byte.
  CutSource counted = SmallSpans();
  EXPECT_EQ(FindByte(counted, 'N', 0, 40), 4);
  EXPECT_EQ(counted.spans, 3);
}

TEST(TextReader, ForEachSpanCopyBytesAndByteAt) {
  const CutSource source = SmallSpans();
  std::vector<std::pair<Position, std::string>> visited;
  EXPECT_FALSE(ForEachSpan(source, 2, 30, [&](Position at, std::string_view span) {
    visited.emplace_back(at, span);
    return at + static_cast<Position>(span.size()) < 13;
  }));
  const std::vector<std::pair<Position, std::string>> expected = {
      {2, "G"}, {3, "T"}, {4, "Nacg"}, {8, "tnACG"}};
  EXPECT_EQ(visited, expected);
  EXPECT_TRUE(ForEachSpan(source, 7, 7, [](Position, std::string_view) { return false; }));
  EXPECT_EQ(Bytes(source, 2, 31), source.Text().substr(2, 29));
  EXPECT_EQ(Bytes(source), source.Text());
  for (Position at = 0; at < source.Length(); ++at) {
    EXPECT_EQ(ByteAt(source, at), source.Text()[static_cast<std::size_t>(at)]);
  }
}

/// A table of some 20 000 bytes in pieces of 1 to a few thousand bytes over several buffers.
std::pair<PieceTable, std::string> ManyPieces() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('0' + (i * 7 + i / 97) % 64);
  PieceTable table = PieceTable::Copied(text);
  // Pieces from elsewhere swapped in for bytes alike: the text stays, the pieces multiply.
  const Position cuts[] = {1, 2, 3, 100, 101, 4095, 4096, 4097, 8000, 8193, 12000, 19999};
  for (Position cut : cuts) {
    table.Replace(cut, 1, std::string_view(text).substr(static_cast<std::size_t>(cut), 1));
  }
  table.Replace(5000, 2000, PieceTable::Copied(std::string_view(text).substr(5000, 2000)));
  return {std::move(table), std::move(text)};
}

TEST(TextReader, ByteCursorForwardBackwardAndJumpingAcrossPieces) {
  const auto [table, text] = ManyPieces();
  ASSERT_EQ(Checked(table), text);
  ASSERT_GE(table.PieceCount(), 15u);
  const Position length = table.Length();
  ByteCursor forward(table);
  for (Position at = 0; at < length; ++at) {
    ASSERT_EQ(forward.At(at), text[static_cast<std::size_t>(at)]) << at;
  }
  ByteCursor backward(table);
  for (Position at = length - 1; at >= 0; --at) {
    ASSERT_EQ(backward.At(at), text[static_cast<std::size_t>(at)]) << at;
  }
  // Back and forth as a scan for a line start does, and long jumps both ways.
  ByteCursor jumping(table);
  const Position stops[] = {4097, 4090, 4100, 0, 19999, 3, 1, 8192, 8194, 5000, 4999, 7000, 6999};
  for (Position at : stops) {
    for (Position step = -3; step <= 3; ++step) {
      const Position p = std::clamp<Position>(at + step, 0, length - 1);
      ASSERT_EQ(jumping.At(p), text[static_cast<std::size_t>(p)]) << p;
    }
  }
  // Over spans of one to five bytes.
  const CutSource source = SmallSpans();
  ByteCursor small(source);
  for (Position at = source.Length() - 1; at >= 0; --at) {
    ASSERT_EQ(small.At(at), source.Text()[static_cast<std::size_t>(at)]) << at;
  }
  for (Position at = 0; at < source.Length(); ++at) {
    ASSERT_EQ(small.At(at), source.Text()[static_cast<std::size_t>(at)]) << at;
  }
}

}  // namespace
}  // namespace mirelta
