// FindPatternOnPage and FindOrfOnPage: a page still a view is searched in what it is made of,
// an edited page or the Input in its own text; both find what the plain functions find in the
// page's bytes.
#include "pages/page_search.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/editor_model.h"
#include "pages/result_page.h"
#include "sequence/sequence.h"
#include "tests/sequence/orf_answer.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

TEST(PageSearch, FindsOnViewsEditedPagesAndTheInputAlike) {
  // As the window makes pages: the reversal of a text in lines with the lines of the reversal.
  test::TextGenerator generator(813);
  const std::string text = generator.FromAlphabet("ACGTacgt", 3000) + "ATGAAATAG\r\nCAT";
  EditorModel input;
  input.SetText(text);
  ASSERT_GT(input.RowCount(60), 0);
  for (const ResultFunction function :
       {ResultFunction::kReverse, ResultFunction::kComplement, ResultFunction::kFrame1}) {
    EditorModel page;
    ResultPage result = PageOf(
        function, input,
        function == ResultFunction::kReverse ? ReversalRowsOf(input) : nullptr);
    ASSERT_TRUE(function != ResultFunction::kReverse || result.view.rows);
    page.SetView(std::move(result.view), result.length, std::move(result.make), result.facts);
    for (const bool edited : {false, true}) {
      if (edited) {
        page.SetSelection(10, 12);
        page.ReplaceSelection("GGATGCCCTAA");
        ASSERT_EQ(nullptr, page.View());
      } else {
        ASSERT_NE(nullptr, page.View());
      }
      const std::string bytes(page.Text());
      for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{77},
                                     bytes.size(), bytes.size() + 1}) {
        for (const std::string pattern : {"gat", "CCCT", "\r\n", "M"}) {
          EXPECT_EQ(FindPattern(bytes, pattern, from), FindPatternOnPage(page, pattern, from))
              << static_cast<int>(function) << " edited " << edited << " " << pattern << " from "
              << from;
        }
        EXPECT_EQ(test::ToAnswer(FindOrf(bytes, from)), test::ToAnswer(FindOrfOnPage(page, from)))
            << static_cast<int>(function) << " edited " << edited << " from " << from;
      }
    }
  }
  for (const std::size_t from : {std::size_t{1}, std::size_t{500}}) {
    EXPECT_EQ(FindPattern(text, "CAT", from), FindPatternOnPage(input, "CAT", from));
    EXPECT_EQ(test::ToAnswer(FindOrf(text, from)), test::ToAnswer(FindOrfOnPage(input, from)));
  }
}

/// Walks Next ORF over `page` as the window does, from 1 to where no start codon is left, with
/// `walk` and with a fresh scan each time: both must give the same ORFs and last start codons.
void ExpectTheWalkOfFreshScans(OrfWalkOnPages& walk, const EditorModel& page) {
  std::size_t from = 1;
  for (int step = 0; step < 100000; ++step) {
    const test::OrfAnswer expected = test::ToAnswer(FindOrfOnPage(page, from));
    ASSERT_EQ(expected, test::ToAnswer(walk.Find(page, from))) << "from " << from;
    if (!expected.lastStart) return;
    from = *expected.lastStart + 1;
  }
  FAIL() << "the walk did not end";
}

TEST(OrfWalkOnPages, WalksAsFreshScansDoOnTheInputAndItsPages) {
  // Start codons that wait long for stops in every frame, in lines; the reversal in lines is
  // scanned backwards in its input, the complement in its own bytes.
  test::TextGenerator generator(815);
  std::string text;
  for (int line = 0; line < 40; ++line) {
    text += generator.FromAlphabet("ATGCATGGCA", 150) + (line % 7 == 3 ? "TAA" : "") + "\r\n";
  }
  text += std::string(3000, 'C') + "ATGCATGCATG" + std::string(70000, 'C') + "TAGTTAGTTAG";
  EditorModel input;
  input.SetText(text);
  ASSERT_GT(input.RowCount(60), 0);
  OrfWalkOnPages walk;
  ExpectTheWalkOfFreshScans(walk, input);
  for (const ResultFunction function :
       {ResultFunction::kReverse, ResultFunction::kReverseComplement,
        ResultFunction::kComplement}) {
    SCOPED_TRACE(static_cast<int>(function));
    const bool reversal = function != ResultFunction::kComplement;
    EditorModel page;
    ResultPage result =
        PageOf(function, input, reversal ? ReversalRowsOf(input) : nullptr);
    page.SetView(std::move(result.view), result.length, std::move(result.make), result.facts);
    ExpectTheWalkOfFreshScans(walk, page);
    // An edit of the page midway: what was known of the text before is not used after it.
    ASSERT_NO_FATAL_FAILURE(ExpectTheWalkOfFreshScans(walk, page));
    page.SetSelection(7000, 7000);
    page.ReplaceSelection("TAATGA");
    ExpectTheWalkOfFreshScans(walk, page);
  }
}

TEST(OrfWalkOnPages, AStopFreeStretchOfStartCodons) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "ATG";
  text += "TAA";
  EditorModel input;
  input.SetText(text);
  OrfWalkOnPages walk;
  ExpectTheWalkOfFreshScans(walk, input);
  // The text replaced by one whose stop lies elsewhere: nothing known of the old one counts.
  input.SetText(text.substr(0, 3000) + "TGA" + text.substr(3000));
  ExpectTheWalkOfFreshScans(walk, input);
}

}  // namespace
}  // namespace mirelta
