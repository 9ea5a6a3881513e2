// The find commands' search over a text read as spans: the same positions as FindPattern on
// the text in one block, for matches across the joins of pieces and across the windows the
// search reads.
#include "ui/source_search.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/piece_table.h"
#include "sequence/sequence.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

/// `text` as pieces of `step` bytes, each in a buffer of its own.
PieceTable Cut(const std::string& text, std::size_t step) {
  PieceTable table;
  for (std::size_t at = 0; at < text.size(); at += step) {
    table.Replace(table.Length(), 0, PieceTable::Copied(text.substr(at, step)));
  }
  return table;
}

TEST(SourceSearch, FindsWhatFindPatternFindsInOneBlock) {
  test::TextGenerator random(7);
  for (int round = 0; round < 300; ++round) {
    const std::string text = random.FromAlphabet("ACGTacgt", random.Below(200));
    const std::string pattern = random.FromAlphabet("ACGTacgt", random.Below(5));
    const PieceTable held = Cut(text, 1 + random.Below(9));
    for (std::size_t from = 0; from <= text.size() + 2; ++from) {
      ASSERT_EQ(FindPatternIn(held, pattern, from), FindPattern(text, pattern, from))
          << text << " / " << pattern << " from " << from;
    }
  }
}

TEST(SourceSearch, FindsAMatchAcrossTheEndOfAWindow) {
  // The search reads windows of 2^20 starting places; a match that starts just before the end
  // of one runs into the next.
  constexpr std::size_t kWindow = std::size_t{1} << 20;
  for (std::size_t start : {kWindow - 3, kWindow - 1, kWindow, 2 * kWindow - 2}) {
    std::string text(2 * kWindow + 100, 'A');
    text.replace(start, 6, "CGTTGC");
    const PieceTable held = Cut(text, 65536);
    EXPECT_EQ(FindPatternIn(held, "cgttgc", 1), start + 1) << start;
    EXPECT_EQ(FindPatternIn(held, "cgttgc", start + 2), std::nullopt) << start;
  }
}

}  // namespace
}  // namespace mirelta
