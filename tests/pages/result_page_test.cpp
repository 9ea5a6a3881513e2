// PageOf: a result page as a view of its Input, with the facts that lay it out without reading
// it; and ReversedText, the reversal as a text of its own.
#include "pages/result_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/editor_model.h"
#include "editor/held_text.h"
#include "sequence/sequence.h"
#include "tests/editor/piece_table_support.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = EditorModel::Position;

/// The page `function` of `input` shown in an editor model of its own.
void Show(EditorModel& page, ResultFunction function, const EditorModel& input,
          std::shared_ptr<const ReversedLines> lines = nullptr) {
  ResultPage result = PageOf(function, input, std::move(lines));
  page.SetView(std::move(result.view), result.length, std::move(result.make), result.facts);
}

/// Whether `model`'s rows at `columns` are those of a model given its text afresh.
bool RowsAsFresh(const EditorModel& model, int columns) {
  EditorModel fresh;
  fresh.SetText(std::string(model.Text()));
  if (fresh.RowCount(columns) != model.RowCount(columns)) return false;
  for (Position row = 0; row < fresh.RowCount(columns); ++row) {
    if (fresh.RowAt(row, columns).start != model.RowAt(row, columns).start ||
        fresh.RowAt(row, columns).end != model.RowAt(row, columns).end) {
      return false;
    }
  }
  return true;
}

TEST(PageOf, EachFunctionShowsItsResultLaidOutAsItsBytes) {
  const std::string text = "ATG AAA\r\nccc GGG TTT\r\n\r\n" + std::string(300, 'A') + "TGA";
  EditorModel input;
  input.SetText(text);
  ASSERT_GT(input.RowCount(11), 0);  // laid out before the pages are made
  struct Case {
    ResultFunction function;
    std::string expected;
    bool holdsLineBreak;
    bool likeInput;
  };
  std::string frame2;
  TranslateFrame(text, 2, frame2);
  const Case cases[] = {
      {ResultFunction::kComplement, ComplementSequence(text), true, true},
      {ResultFunction::kFrame2, frame2, false, false},
  };
  for (const Case& testCase : cases) {
    const ResultPage result = PageOf(testCase.function, input);
    EXPECT_EQ(testCase.holdsLineBreak, result.facts.holdsLineBreak);
    EXPECT_EQ(testCase.holdsLineBreak, result.facts.holdsBlank);
    EXPECT_EQ(testCase.likeInput ? &input : nullptr, result.facts.linesLike);
    EXPECT_EQ(nullptr, result.facts.reversalOf);  // no reversed lines given
    EditorModel page;
    Show(page, testCase.function, input);
    EXPECT_TRUE(test::SameBytes(testCase.expected, page.Text()));
    EXPECT_NE(nullptr, page.View());
    EXPECT_TRUE(RowsAsFresh(page, 11));
  }
}

TEST(PageOf, AReversalInLinesIsLaidOutFromItsInputsRows) {
  const std::string text = ">r\r\nACGTTAGG\r\nGGC\r\n\r\n" + std::string(40, 'a') + "\r\nT";
  for (const int columns : {7, 50}) {
    EditorModel input;
    input.SetText(text);
    ASSERT_GT(input.RowCount(columns), 0);
    const std::shared_ptr<const ReversedLines> lines = input.ReversedLinesOfText();
    ASSERT_NE(nullptr, lines);
    for (const ResultFunction function :
         {ResultFunction::kReverse, ResultFunction::kReverseComplement}) {
      const ResultPage result = PageOf(function, input, lines);
      EXPECT_EQ(&input, result.facts.reversalOf);
      EditorModel page;
      Show(page, function, input, lines);
      const std::string reversed = ReverseSequence(text);
      const std::string expected = NormalisedCopy(
          function == ResultFunction::kReverse ? reversed : ComplementSequence(reversed));
      EXPECT_TRUE(test::SameBytes(expected, page.Text()));
      EXPECT_TRUE(RowsAsFresh(page, columns));
    }
  }
}

TEST(ReversedText, IsTheReversalOfEveryByte) {
  test::TextGenerator generator(812);
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{5000},
                                   std::size_t{(1 << 20) + 7}}) {
    const std::string text = generator.FromAlphabet("ACGT\r\n", length);
    for (const std::size_t step : {std::size_t{0}, std::size_t{333}}) {
      EXPECT_TRUE(test::SameBytes(ReverseSequence(text), ReversedText(test::Cut(text, step))))
          << "length " << length << ", pieces of " << step;
    }
  }
}

}  // namespace
}  // namespace mirelta
