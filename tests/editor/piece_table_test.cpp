// The piece table and the helpers that read any text source: edits at and between piece
// boundaries, pieces that join again, snapshots that keep their bytes while either side goes on
// editing (also into a shared add buffer), and bytes made on demand in 64 KB pieces.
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
#include "editor/text_source.h"

namespace mirelta {
namespace {

using Position = TextSource::Position;

/// Bytes read through Span alone, piece by piece: what every other reader builds on.
std::string SpanText(const PieceTable& table) {
  std::string text;
  for (Position at = 0; at < table.Length();) {
    const std::string_view span = table.Span(at, table.Length());
    if (span.empty()) {
      ADD_FAILURE() << "an empty span at " << at;
      break;
    }
    text.append(span);
    at += static_cast<Position>(span.size());
  }
  return text;
}

/// The text, checked for what every table must keep: pieces that are not empty and add up to
/// the length, and spans that read what the pieces say.
std::string Checked(const PieceTable& table) {
  Position total = 0;
  for (const PieceTable::Piece& piece : table.Pieces()) {
    EXPECT_GT(piece.length, 0);
    total += piece.length;
  }
  EXPECT_EQ(total, table.Length());
  EXPECT_EQ(table.Empty(), table.Length() == 0);
  std::string text = SpanText(table);
  EXPECT_EQ(Bytes(table), text);
  return text;
}

/// "abcd" "EFGH" "ijkl", each in a buffer of its own, so that no two pieces join.
PieceTable ThreePieces() {
  PieceTable table = PieceTable::Copied("abcd");
  table.Replace(4, 0, PieceTable::Copied("EFGH"));
  table.Replace(8, 0, PieceTable::Copied("ijkl"));
  return table;
}

TEST(PieceTable, ReplaceAtBoundariesInsideAndAcrossPieces) {
  struct Case {
    const char* name;
    Position position, removed;
    std::string_view inserted;
    std::string_view text;
    std::size_t pieces;  // with `inserted` in a buffer of its own
  };
  const Case cases[] = {
      {"insert at the start", 0, 0, "xy", "xyabcdEFGHijkl", 4},
      {"insert at the end", 12, 0, "xy", "abcdEFGHijklxy", 4},
      {"insert at a boundary", 4, 0, "xy", "abcdxyEFGHijkl", 4},
      {"insert inside a piece", 2, 0, "xy", "abxycdEFGHijkl", 5},
      {"insert before the last byte", 11, 0, "xy", "abcdEFGHijkxyl", 5},
      {"remove inside a piece", 5, 2, "", "abcdEHijkl", 4},
      {"remove a whole piece", 4, 4, "", "abcdijkl", 2},
      {"remove a piece and a half", 4, 6, "", "abcdkl", 2},
      {"remove across three pieces", 2, 8, "", "abkl", 2},
      {"replace across three pieces", 2, 8, "xy", "abxykl", 3},
      {"replace a whole piece", 4, 4, "xy", "abcdxyijkl", 3},
      {"replace inside a piece", 5, 2, "xyz", "abcdExyzHijkl", 5},
      {"remove at the start", 0, 2, "", "cdEFGHijkl", 3},
      {"remove the first piece", 0, 4, "", "EFGHijkl", 2},
      {"remove at the end", 10, 2, "", "abcdEFGHij", 3},
      {"remove the last piece", 8, 4, "", "abcdEFGH", 2},
      {"remove everything", 0, 12, "", "", 0},
      {"replace everything", 0, 12, "xy", "xy", 1},
      {"nothing at all", 5, 0, "", "abcdEFGHijkl", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PieceTable before = ThreePieces();
    // Once with the inserted bytes as a text of their own, once as bytes for the add buffer.
    PieceTable withTable = before;
    withTable.Replace(c.position, c.removed, PieceTable::Copied(c.inserted));
    EXPECT_EQ(Checked(withTable), c.text);
    EXPECT_EQ(withTable.PieceCount(), c.pieces);
    PieceTable withBytes = before;
    withBytes.Replace(c.position, c.removed, c.inserted);
    EXPECT_EQ(Checked(withBytes), c.text);
    EXPECT_EQ(withBytes.PieceCount(), c.pieces);
    EXPECT_EQ(Checked(before), "abcdEFGHijkl");
  }
}

TEST(PieceTable, InsertIntoTheEmptyText) {
  PieceTable bytes;
  bytes.Replace(0, 0, "ACGT");
  EXPECT_EQ(Checked(bytes), "ACGT");
  EXPECT_EQ(bytes.PieceCount(), 1u);
  PieceTable table;
  table.Replace(0, 0, PieceTable::Copied("ACGT"));
  EXPECT_EQ(Checked(table), "ACGT");
  // Emptied by a removal, it is the empty text again and takes bytes as before.
  table.Replace(0, 4, "");
  EXPECT_TRUE(table.Empty());
  EXPECT_EQ(table.PieceCount(), 0u);
  table.Replace(0, 0, "TT");
  EXPECT_EQ(Checked(table), "TT");
}

TEST(PieceTable, TypingAfterTheLastTypedByteGrowsOnePiece) {
  PieceTable table = PieceTable::Copied("ACGTACGT");
  for (Position at = 4; at < 10; ++at)
    table.Replace(at, 0, std::string_view("acgtac").substr(at - 4, 1));
  EXPECT_EQ(Checked(table), "ACGTacgtacACGT");
  EXPECT_EQ(table.PieceCount(), 3u);
  // At the end of the text too.
  PieceTable end;
  for (char letter : std::string_view("ACGTTGCA"))
    end.Replace(end.Length(), 0, std::string_view(&letter, 1));
  EXPECT_EQ(Checked(end), "ACGTTGCA");
  EXPECT_EQ(end.PieceCount(), 1u);
  // Typing somewhere else starts a piece of its own.
  table.Replace(0, 0, "n");
  EXPECT_EQ(Checked(table), "nACGTacgtacACGT");
  EXPECT_EQ(table.PieceCount(), 4u);
}

TEST(PieceTable, PiecesThatMeetAgainInTheirBufferJoin) {
  const PieceTable original = PieceTable::Copied("ACGTACGTAC");
  // A deletion that closes a split.
  PieceTable typed = original;
  typed.Replace(4, 0, "xyz");
  EXPECT_EQ(typed.PieceCount(), 3u);
  typed.Replace(4, 3, "");
  EXPECT_EQ(Checked(typed), "ACGTACGTAC");
  EXPECT_EQ(typed.PieceCount(), 1u);
  EXPECT_TRUE(typed.SamePieces(original));
  // Cut bytes put back where they were.
  PieceTable cut = original;
  const PieceTable bytes = cut.Slice(3, 7);
  cut.Replace(3, 4, PieceTable{});
  EXPECT_EQ(Checked(cut), "ACGTAC");
  EXPECT_EQ(cut.PieceCount(), 2u);
  cut.Replace(3, 0, bytes);
  EXPECT_EQ(Checked(cut), "ACGTACGTAC");
  EXPECT_EQ(cut.PieceCount(), 1u);
  EXPECT_TRUE(cut.SamePieces(original));
  // A text replaced by slices of its own pieces in order.
  PieceTable parts = ThreePieces();
  PieceTable rebuilt = parts.Slice(0, 6);
  rebuilt.Replace(6, 0, parts.Slice(6, 12));
  EXPECT_TRUE(rebuilt.SamePieces(parts));
  // Bytes that follow each other in a buffer but not in the text stay apart.
  PieceTable swapped = original.Slice(5, 10);
  swapped.Replace(5, 0, original.Slice(0, 5));
  EXPECT_EQ(Checked(swapped), "CGTACACGTA");
  EXPECT_EQ(swapped.PieceCount(), 2u);
}

TEST(PieceTable, ReplaceWithTheTextItself) {
  PieceTable table = ThreePieces();
  table.Replace(6, 2, table);
  EXPECT_EQ(Checked(table), "abcdEFabcdEFGHijklijkl");
  PieceTable slice = table.Slice(4, 10);
  table.Replace(0, 20, slice);
  EXPECT_EQ(Checked(table), "EFabcdkl");
}

TEST(PieceTable, SnapshotsKeepTheirBytesThroughEditsOfEitherSide) {
  PieceTable text = ThreePieces();
  text.Replace(12, 0, "mn");  // typed bytes at the end, in the add buffer
  PieceTable snapshot = text;
  EXPECT_TRUE(snapshot.SamePieces(text));

  // Both sides type after the same typed bytes: each appends to the add buffer they share, and
  // neither may take the other's bytes as the continuation of its own.
  text.Replace(14, 0, "op");
  snapshot.Replace(14, 0, "XY");
  text.Replace(16, 0, "q");
  EXPECT_EQ(Checked(text), "abcdEFGHijklmnopq");
  EXPECT_EQ(Checked(snapshot), "abcdEFGHijklmnXY");
  EXPECT_FALSE(snapshot.SamePieces(text));

  // Edits inside and across pieces on one side leave the other as it was.
  PieceTable older = text;
  text.Replace(2, 9, "");
  text.Replace(1, 0, "Z");
  EXPECT_EQ(Checked(text), "aZblmnopq");
  EXPECT_EQ(Checked(older), "abcdEFGHijklmnopq");
  older.Replace(0, 17, PieceTable{});
  EXPECT_TRUE(older.Empty());
  EXPECT_EQ(Checked(text), "aZblmnopq");
  EXPECT_EQ(Checked(snapshot), "abcdEFGHijklmnXY");

  // A slice holds its buffers after its text lets them go.
  const PieceTable slice = snapshot.Slice(10, 16);
  snapshot.Clear();
  text.Clear();
  EXPECT_EQ(Checked(slice), "klmnXY");
}

TEST(PieceTable, AMovedFromTableIsTheEmptyText) {
  PieceTable table = ThreePieces();
  PieceTable taken = std::move(table);
  EXPECT_EQ(Checked(taken), "abcdEFGHijkl");
  EXPECT_TRUE(table.Empty());  // NOLINT(bugprone-use-after-move): what is checked here
  table.Replace(0, 0, "AC");
  EXPECT_EQ(Checked(table), "AC");
  PieceTable assigned;
  assigned = std::move(taken);
  EXPECT_EQ(Checked(assigned), "abcdEFGHijkl");
  EXPECT_EQ(taken.Length(), 0);  // NOLINT(bugprone-use-after-move)
}

TEST(PieceTable, SliceOverPieceBoundaries) {
  struct Case {
    Position from, to;
    std::string_view text;
    std::size_t pieces;
  };
  const Case cases[] = {
      {0, 12, "abcdEFGHijkl", 3},
      {2, 10, "cdEFGHij", 3},
      {4, 8, "EFGH", 1},
      {3, 9, "dEFGHi", 3},
      {5, 6, "F", 1},
      {3, 5, "dE", 2},
      {0, 4, "abcd", 1},
      {8, 12, "ijkl", 1},
      {11, 12, "l", 1},
      {0, 0, "", 0},
      {4, 4, "", 0},
      {12, 12, "", 0},
  };
  const PieceTable table = ThreePieces();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
    const PieceTable slice = table.Slice(c.from, c.to);
    EXPECT_EQ(Checked(slice), c.text);
    EXPECT_EQ(slice.PieceCount(), c.pieces);
    // A slice of the slice reads the same bytes as the slice of the whole.
    if (slice.Length() >= 2) {
      EXPECT_EQ(Checked(slice.Slice(1, slice.Length() - 1)),
                Checked(table.Slice(c.from + 1, c.to - 1)));
    }
  }
}

TEST(PieceTable, ManyBytesGetABufferOfTheirOwn) {
  struct Case {
    std::size_t size;
    bool ownBuffer;
  };
  const Case cases[] = {{(16 << 10) - 1, false}, {16 << 10, true}, {100 << 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, 'G');
    for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = "ACT"[i % 3];
    PieceTable table = PieceTable::Copied("ACGT");
    table.Replace(2, 0, "x");  // an add buffer with bytes in it
    table.Replace(3, 0, bytes);
    const PieceTable snapshot = table;
    table.Replace(table.Length(), 0, "y");
    EXPECT_EQ(Checked(table), "ACx" + bytes + "GTy");
    EXPECT_EQ(Checked(snapshot), "ACx" + bytes + "GT");
    const auto& pieces = snapshot.Pieces();
    ASSERT_EQ(pieces.size(), c.ownBuffer ? 4u : 3u);
    EXPECT_EQ(dynamic_cast<const BlockBuffer*>(pieces[c.ownBuffer ? 2 : 1].buffer.get()) != nullptr,
              c.ownBuffer);
  }
}

TEST(PieceTable, TypedBytesGoOnInANewAddBufferWhenOneIsFull) {
  // Pastes just under the size that gets a buffer of its own fill several add buffers.
  PieceTable table;
  std::string expected;
  std::vector<std::pair<PieceTable, std::string>> snapshots;
  for (int i = 0; i < 12; ++i) {
    const std::string paste((16 << 10) - 1 - i, static_cast<char>('a' + i));
    const Position at = table.Length() / 2;
    table.Replace(at, 0, paste);
    expected.insert(static_cast<std::size_t>(at), paste);
    snapshots.emplace_back(table, expected);
  }
  EXPECT_EQ(Checked(table), expected);
  for (const auto& [snapshot, text] : snapshots) EXPECT_EQ(Checked(snapshot), text);
}

TEST(PieceTable, ClearLetsGoOfEveryBuffer) {
  auto block = std::make_shared<const BlockBuffer>(AllocateBlock(8), 8);
  std::weak_ptr<const TextBuffer> blockAlive = block;
  PieceTable table(std::move(block), 2, 4);
  table.Replace(4, 0, "ACGT");
  std::weak_ptr<const TextBuffer> addAlive = table.Pieces()[1].buffer;
  PieceTable before = table;
  table.Clear();
  EXPECT_TRUE(table.Empty());
  EXPECT_EQ(table.PieceCount(), 0u);
  EXPECT_EQ(Checked(before).substr(4), "ACGT");
  EXPECT_FALSE(blockAlive.expired());  // the snapshot still holds them
  table = before;
  table.Clear();
  // A cleared table starts again with an add buffer of its own.
  table.Replace(0, 0, "TT");
  EXPECT_EQ(Checked(table), "TT");
  EXPECT_NE(table.Pieces()[0].buffer, addAlive.lock());
  table = PieceTable{};
  EXPECT_FALSE(addAlive.expired());
  before.Clear();
  EXPECT_TRUE(blockAlive.expired());
  EXPECT_TRUE(addAlive.expired());
}

TEST(PieceTable, SamePieces) {
  const PieceTable table = ThreePieces();
  const PieceTable inserted = PieceTable::Copied("xy");
  PieceTable a = table, b = table;
  EXPECT_TRUE(a.SamePieces(b));
  a.Replace(2, 0, inserted);
  b.Replace(2, 0, inserted);
  EXPECT_TRUE(a.SamePieces(b));  // lists of their own, pieces alike
  EXPECT_FALSE(a.SamePieces(table));
  // The same bytes in other buffers, or at other places of the same buffer, are other pieces.
  EXPECT_FALSE(table.SamePieces(PieceTable::Copied("abcdEFGHijkl")));
  a.Replace(0, 0, "n");
  b.Replace(0, 0, "n");
  EXPECT_EQ(Bytes(a), Bytes(b));
  EXPECT_FALSE(a.SamePieces(b));
  EXPECT_FALSE(table.SamePieces(table.Slice(0, 11)));
  EXPECT_TRUE(PieceTable{}.SamePieces(table.Slice(3, 3)));
}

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
