// The find commands' searches over a text read as spans: the same positions as FindPattern and
// FindOrf on the text in one block, for matches and ORFs across the joins of pieces and across
// the windows the searches read, in texts held in pieces and in texts made on demand.
#include "pages/source_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/piece_table.h"
#include "pages/result_views.h"
#include "sequence/sequence.h"
#include "tests/editor/piece_table_support.h"
#include "tests/sequence/orf_answer.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using test::Cut;
using test::ToAnswer;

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
  // In windows of 2^20 bytes, a match that starts just before the end of one runs into the
  // next.
  constexpr std::size_t kWindow = std::size_t{1} << 20;
  for (std::size_t start : {kWindow - 3, kWindow - 1, kWindow, 2 * kWindow - 2}) {
    std::string text(2 * kWindow + 100, 'A');
    text.replace(start, 6, "CGTTGC");
    const PieceTable held = Cut(text, 65536);
    EXPECT_EQ(FindPatternIn(held, "cgttgc", 1, kWindow), start + 1) << start;
    EXPECT_EQ(FindPatternIn(held, "cgttgc", start + 2, kWindow), std::nullopt) << start;
  }
}

TEST(SourceSearch, FindsAMatchInWindowsShorterThanThePattern) {
  const std::string text = "ACGTTGCAACGTAGGCTTACGATCGATTCG";
  for (const std::string pattern : {"tcga", "ttacgatcga", "ACGT", "ACGTTGCAACGTAGGCTTACGATCGATTCG"}) {
    for (TextSource::Position window : {1, 2, 3, 5}) {
      const PieceTable held = Cut(text, 4);
      for (std::size_t from = 0; from <= text.size() + 1; ++from) {
        ASSERT_EQ(FindPatternIn(held, pattern, from, window), FindPattern(text, pattern, from))
            << pattern << " window " << window << " from " << from;
      }
    }
  }
}

TEST(SourceSearch, FindsTheLastMatchThatFindLastPatternFindsInOneBlock) {
  // Windows shorter than the pattern, as long and longer; matches across the joins of pieces
  // and of windows; patterns in another case than the text.
  test::TextGenerator random(9);
  for (int round = 0; round < 200; ++round) {
    const std::string text = random.FromAlphabet("ACGTacgt", random.Below(120));
    const std::string pattern = random.FromAlphabet("ACGTacgt", random.Below(6));
    const PieceTable held = Cut(text, 1 + random.Below(9));
    for (TextSource::Position window : {1, 2, 5, 64}) {
      for (std::size_t end = 0; end <= text.size(); ++end) {
        ASSERT_EQ(FindLastPatternIn(held, pattern, static_cast<TextSource::Position>(end), window),
                  FindLastPattern(std::string_view(text).substr(0, end), pattern))
            << text << " / " << pattern << " end " << end << " window " << window;
      }
    }
  }
}

/// The Reverse page's view of `input`.
PieceTable ReverseView(const PieceTable& input) {
  ResultMaker maker = MakerOf(ResultFunction::kReverse, input);
  return PieceTable(std::make_shared<MadeBuffer>(maker.length, std::move(maker.make)), 0,
                    maker.length);
}

TEST(SourceSearch, FindsAMatchInAViewAcrossItsWindows) {
  test::TextGenerator random(11);
  const std::string input = random.FromAlphabet("ACGT", 300'000);
  const std::string reversed = ReverseSequence(input);
  const PieceTable view = ReverseView(PieceTable::Copied(input));
  for (std::size_t start : {std::size_t{0}, std::size_t{65'530}, std::size_t{131'071},
                            std::size_t{299'990}}) {
    const std::string pattern = reversed.substr(start, 10);
    for (TextSource::Position window : {TextSource::Position{65'536}, kSearchWindow}) {
      EXPECT_EQ(FindPatternIn(view, pattern, 1, window), FindPattern(reversed, pattern, 1))
          << start << " window " << window;
      EXPECT_EQ(FindPatternIn(view, pattern, start + 2, window),
                FindPattern(reversed, pattern, start + 2))
          << start << " window " << window;
    }
  }
  EXPECT_EQ(FindPatternIn(view, "ACGTACGTACGTACGTACGTNN", 1), std::nullopt);
}

// --- FindOrfIn ------------------------------------------------------------------------------

/// The 1-based positions a search may start from: the first ones, some inside, the last ones
/// and beyond the end.
std::vector<std::size_t> Froms(std::size_t length, test::TextGenerator& random) {
  std::vector<std::size_t> froms = {0, 1, 2, 3, 4, length, length + 1, length + 5};
  if (length > 0) {
    for (int i = 0; i < 4; ++i) froms.push_back(1 + random.Below(length));
  }
  if (length > 1) froms.push_back(length - 1);
  return froms;
}

TEST(SourceSearch, FindsTheOrfThatFindOrfFindsInOneBlock) {
  // Few letters, so that start and stop codons abound; a lower-case letter and a U now and
  // then, which change what counts as a codon.
  test::TextGenerator random(5);
  const std::size_t kCuts[] = {0, 1, 2, 3, 7, 4096};
  const TextSource::Position kWindows[] = {1, 2, 3, 4, 5, 64, 65, 66, 67, 130, 4096};
  for (int round = 0; round < 120; ++round) {
    const std::size_t length = round < 10 ? static_cast<std::size_t>(round) : random.Below(500);
    const std::string text = random.FromAlphabet(round % 3 ? "ATGCA" : "ATGCAtgaU", length);
    const std::size_t cut = kCuts[random.Below(std::size(kCuts))];
    const PieceTable held = Cut(text, cut);
    // Windows of every size in the table, a few in each round: tiny windows cost a hand-over
    // to the read-ahead's thread per byte or two.
    std::vector<TextSource::Position> windows;
    for (int i = 0; i < 3; ++i) windows.push_back(kWindows[random.Below(std::size(kWindows))]);
    for (std::size_t from : Froms(length, random)) {
      const auto expected = ToAnswer(FindOrf(text, from));
      for (TextSource::Position window : windows) {
        ASSERT_EQ(ToAnswer(FindOrfIn(held, from, window)), expected)
            << text << " cut every " << cut << ", window " << window << ", from " << from;
      }
      ASSERT_EQ(ToAnswer(FindOrfIn(held, from)), expected) << text << " from " << from;
    }
  }
}

TEST(SourceSearch, FindsAnOrfAcrossTheEndOfAWindow) {
  // An ORF whose start codon, or whose stop codon, lies across the end of a window (or just
  // before or after it), in a text long enough for the vector blocks; the rest holds no ATG
  // and no stop codon, so that the scan has to carry its state from window to window.
  constexpr std::size_t kWindow = 65'536;
  for (std::size_t end : {kWindow, 2 * kWindow}) {
    for (std::size_t shift = 0; shift < 6; ++shift) {
      std::string startAcross(3 * kWindow + 17, 'C');
      startAcross.replace(end - 4 + shift, 3, "ATG");
      startAcross.replace(end + 200 + shift, 3, "TAG");
      std::string stopAcross(3 * kWindow + 17, 'C');
      stopAcross.replace(end - 3000, 3, "atg");
      stopAcross.replace(end - 3000 + 3 * (999 + shift / 3) + 0, 3, shift % 2 ? "TAA" : "tga");
      for (const std::string* text : {&startAcross, &stopAcross}) {
        const auto expected = ToAnswer(FindOrf(*text, 1));
        ASSERT_TRUE(expected.start) << end << " " << shift;
        for (std::size_t cut : {std::size_t{0}, std::size_t{4096}, std::size_t{1000}}) {
          const PieceTable held = Cut(*text, cut);
          EXPECT_EQ(ToAnswer(FindOrfIn(held, 1, kWindow)), expected)
              << "end " << end << ", shift " << shift << ", cut " << cut;
          EXPECT_EQ(ToAnswer(FindOrfIn(held, 1, kWindow - 1)), expected)
              << "end " << end << ", shift " << shift << ", cut " << cut;
        }
      }
    }
  }
}

TEST(SourceSearch, FindsTheOrfOfAViewAndTheLastStartOfATextWithout) {
  test::TextGenerator random(9);
  // Long ORFs are rare in random text: a text of C and T with an ATG now and then has start
  // codons without stops until a stop codon comes in their frame.
  std::string input = random.FromAlphabet("CCCCCCT", 400'000);
  for (int i = 0; i < 40; ++i) input.replace(random.Below(input.size() - 3), 3, "GTA");
  const PieceTable view = ReverseView(Cut(input, 70'001));
  const std::string reversed = ReverseSequence(input);
  test::TextGenerator froms(3);
  for (std::size_t from : Froms(reversed.size(), froms)) {
    const auto expected = ToAnswer(FindOrf(reversed, from));
    for (TextSource::Position window : {TextSource::Position{65'536}, kSearchWindow}) {
      EXPECT_EQ(ToAnswer(FindOrfIn(view, from, window)), expected)
          << "from " << from << ", window " << window;
    }
  }
  // Next ORF steps from each ORF's start to the next, as the window's command does.
  std::size_t from = 1;
  for (int step = 0; step < 50; ++step) {
    const auto expected = ToAnswer(FindOrf(reversed, from));
    ASSERT_EQ(ToAnswer(FindOrfIn(view, from)), expected) << "from " << from;
    if (!expected.lastStart) break;
    from = *expected.lastStart + 1;
  }
}

}  // namespace
}  // namespace mirelta
