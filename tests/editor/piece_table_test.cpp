// The piece table: edits at and between piece boundaries, pieces that join again, snapshots
// that keep their bytes while either side goes on editing (also into a shared add buffer).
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
#include "tests/editor/piece_table_support.h"

namespace mirelta {
namespace {

using Position = TextSource::Position;

using test::Checked;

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

TEST(PieceTable, SharedPrefixAndSuffixAreWhatAnEditLeftInPlace) {
  // "abcd" "EFGH" "ijkl": an edit of a snapshot leaves its start and end where they lie.
  const PieceTable table = ThreePieces();
  struct Case {
    const char* name;
    Position position;
    Position removed;
    std::string_view inserted;
    Position prefix;
    Position suffix;
  };
  const Case cases[] = {
      {"typing inside a piece", 6, 0, "x", 6, 6},
      {"typing at a piece boundary", 4, 0, "x", 4, 8},
      {"typing at the start", 0, 0, "x", 0, 12},
      {"typing at the end", 12, 0, "x", 12, 0},
      {"deleting across pieces", 3, 6, "", 3, 3},
      {"replacing a byte by the same byte", 5, 1, "F", 5, 6},  // typed bytes lie elsewhere
  };
  for (const Case& testCase : cases) {
    PieceTable edited = table;
    edited.Replace(testCase.position, testCase.removed, testCase.inserted);
    EXPECT_EQ(testCase.prefix, edited.SharedPrefix(table)) << testCase.name;
    EXPECT_EQ(testCase.prefix, table.SharedPrefix(edited)) << testCase.name;
    EXPECT_EQ(testCase.suffix, edited.SharedSuffix(table)) << testCase.name;
    EXPECT_EQ(testCase.suffix, table.SharedSuffix(edited)) << testCase.name;
  }
  // The same places cut into other pieces count; the same bytes elsewhere do not.
  const PieceTable recut = [&] {
    PieceTable cut = table.Slice(0, 5);
    cut.Replace(5, 0, table.Slice(5, 12));
    return cut;
  }();
  EXPECT_EQ(12, recut.SharedPrefix(table));
  EXPECT_EQ(12, recut.SharedSuffix(table));
  EXPECT_EQ(0, table.SharedPrefix(PieceTable::Copied("abcdEFGHijkl")));
  EXPECT_EQ(0, table.SharedSuffix(PieceTable::Copied("abcdEFGHijkl")));
  EXPECT_EQ(12, table.SharedPrefix(table));
  EXPECT_EQ(0, PieceTable{}.SharedPrefix(table));
  EXPECT_EQ(4, table.Slice(0, 4).SharedPrefix(table));
  EXPECT_EQ(4, table.Slice(8, 12).SharedSuffix(table));
}

}  // namespace
}  // namespace mirelta
