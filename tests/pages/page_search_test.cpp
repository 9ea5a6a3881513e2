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
        function == ResultFunction::kReverse ? input.ReversedLinesOfText() : nullptr);
    ASSERT_TRUE(function != ResultFunction::kReverse || result.facts.reversalOf);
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

}  // namespace
}  // namespace mirelta
