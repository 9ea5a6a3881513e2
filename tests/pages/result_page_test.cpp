// PageOf: a result page as a view of its Input, with the facts that lay it out without reading
// it; and ReversedText, the reversal as a text of its own.
#include "pages/result_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor_model.h"
#include "editor/held_text.h"
#include "editor/text_change.h"
#include "sequence/sequence.h"
#include "tests/editor/model_watcher_support.h"
#include "tests/editor/piece_table_support.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = EditorModel::Position;

/// The page `function` of `input` shown in an editor model of its own.
void Show(EditorModel& page, ResultFunction function, const EditorModel& input,
          std::shared_ptr<const ReversalRows> lines = nullptr) {
  // The view and the make function are moved into the page, so the result is of no use after the
  // next line.
  ResultPage result = PageOf(function, input, std::move(lines));
  page.SetView(std::move(result.view), result.length, std::move(result.make), result.facts);
}

/// Whether `model`'s rows at `columns` are those of a model given its text afresh.
bool RowsAsFresh(const EditorModel& model, int columns) {
  // This model knows nothing of the facts the page was given, so its rows come from the bytes
  // alone and show up a fact that is wrong.
  EditorModel fresh;
  fresh.SetText(std::string(model.Text()));
  // Equal counts are needed before the loop, which asks both models for the same row numbers.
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
  // The frame drops the blanks and line breaks of the text, which is why its case expects neither,
  // while the complement keeps both.
  std::string frame2;
  TranslateFrame(text, 2, frame2);
  const Case cases[] = {
      {ResultFunction::kComplement, ComplementSequence(text), true, true},
      {ResultFunction::kFrame2, frame2, false, false},
  };
  for (const Case& testCase : cases) {
    const ResultPage result = PageOf(testCase.function, input);
    EXPECT_EQ(testCase.holdsLineBreak, result.facts.holdsLineBreak);
    // One flag serves both facts because the text holds blanks as well as breaks: a result here
    // has both or neither.
    EXPECT_EQ(testCase.holdsLineBreak, result.facts.holdsBlank);
    // The complement changes no length and no break, so its rows can be taken from the input
    // itself; a translated frame has rows of its own.
    EXPECT_EQ(testCase.likeInput ? &input : nullptr, result.facts.linesLike);
    EXPECT_EQ(nullptr, result.view.rows);  // no reversal rows given
    EditorModel page;
    Show(page, testCase.function, input);
    EXPECT_TRUE(test::SameBytes(testCase.expected, page.Text()));
    EXPECT_NE(nullptr, page.View());
    EXPECT_TRUE(RowsAsFresh(page, 11));
  }
}

TEST(PageOf, AReversalInLinesIsLaidOutFromItsInputsRows) {
  const std::string text = ">r\r\nACGTTAGG\r\nGGC\r\n\r\n" + std::string(40, 'a') + "\r\nT";
  // At 7 columns the line of 40 letters wraps, at 50 it fits, so the reversal is laid out from
  // wrapped and from whole lines.
  for (const int columns : {7, 50}) {
    EditorModel input;
    input.SetText(text);
    ASSERT_GT(input.RowCount(columns), 0);
    const std::shared_ptr<const ReversalRows> lines = ReversalRowsOf(input);
    ASSERT_NE(nullptr, lines);
    for (const ResultFunction function :
         {ResultFunction::kReverse, ResultFunction::kReverseComplement}) {
      const ResultPage result = PageOf(function, input, lines);
      // The very object passed in, not merely equal rows.
      EXPECT_EQ(lines, result.view.rows);
      EditorModel page;
      Show(page, function, input, lines);
      const std::string reversed = ReverseSequence(text);
      // Reversing bytes turns CR LF into LF CR, so the expected text goes through NormalisedCopy
      // before it is compared with the page.
      const std::string expected = NormalisedCopy(
          function == ResultFunction::kReverse ? reversed : ComplementSequence(reversed));
      EXPECT_TRUE(test::SameBytes(expected, page.Text()));
      EXPECT_TRUE(RowsAsFresh(page, columns));
    }
  }
}

TEST(PageOf, APageShownAgainAfterAnEditReadsOnlyWhatTheEditChanged) {
  // The page shows `function` of the input; the input is edited; the page is shown again. What
  // is known the same from the pieces must never pass the first byte that differs, and the
  // change reported must be the one a comparison from the start reports.
  test::TextGenerator generator(814);
  const std::string oneLine = generator.FromAlphabet("ACGTacgt", 5000);
  // The break after 2000 bases puts the edits at 0 and 1000 before it and the others behind it.
  const std::string inLines = oneLine.substr(0, 2000) + "\r\n" + oneLine.substr(2000);
  struct Edit {
    Position position;
    Position removed;
    std::string inserted;
  };
  // Insertions, a deletion and a replacement. The three bases put in at 1000 keep the reading
  // frame of what follows, while one base shifts it. Position 5000 is the very end of the text in
  // one line.
  const Edit edits[] = {{0, 0, "G"}, {2500, 0, "T"}, {2501, 2, ""}, {4999, 1, "CC"},
                        {5000, 0, "A"}, {1000, 0, "ACG"}};
  for (const ResultFunction function :
       {ResultFunction::kComplement, ResultFunction::kReverse, ResultFunction::kReverseComplement,
        ResultFunction::kFrame1, ResultFunction::kFrame2, ResultFunction::kFrame3}) {
    const bool reversal =
        function == ResultFunction::kReverse || function == ResultFunction::kReverseComplement;
    const std::string& text = reversal ? oneLine : inLines;
    for (const Edit& edit : edits) {
      SCOPED_TRACE(testing::Message() << "function " << static_cast<int>(function) << ", edit at "
                                      << edit.position);
      EditorModel input;
      input.SetText(text);
      // Two pages with the same content: `page` will be told what is known to be the same,
      // `compared` will not, and its report is the measure.
      EditorModel page, compared;
      Show(page, function, input);
      Show(compared, function, input);
      // Copied now, because both the input and the page change below.
      const std::string before(page.Text());
      input.SetSelection(edit.position, edit.position + edit.removed);
      input.ReplaceSelection(edit.inserted);

      // The view the page still shows is handed over for comparison, so this must come before
      // SetView replaces it. Without it, as in the next line, nothing is known to be the same.
      ResultPage again = PageOf(function, input, nullptr, page.View());
      ResultPage plain = PageOf(function, input);
      EXPECT_EQ(0, plain.facts.knownSame);
      std::string after(again.length, '\0');
      // Written out here, since make is moved into the page further down.
      again.make(0, again.length, after.data());
      // The search stops at the end of the shorter text; if one is the beginning of the other, the
      // result is the shorter length.
      const auto firstDifference = static_cast<Position>(
          std::mismatch(before.begin(), before.begin() + std::min(before.size(), after.size()),
                        after.begin())
              .first -
          before.begin());
      // A smaller value is allowed and only leaves more to compare; a larger one would hide a
      // changed byte.
      EXPECT_LE(again.facts.knownSame, firstDifference);
      // An edit at 0 can change the first byte, so nothing need be known there. Reversals are left
      // out because an edit near the end of the input changes the start of their page.
      if (!reversal && edit.position > 6) {
        EXPECT_GT(again.facts.knownSame, 0);
      }

      std::optional<TextChange> reported, expected;
      // Attached after both pages were first shown, so they hear only of the change made by the
      // second SetView.
      test::CallbackWatcher pageWatcher(page), comparedWatcher(compared);
      pageWatcher.changed = [&](const TextChange& change) { reported = change; };
      comparedWatcher.changed = [&](const TextChange& change) { expected = change; };
      page.SetView(std::move(again.view), again.length, std::move(again.make), again.facts);
      compared.SetView(std::move(plain.view), plain.length, std::move(plain.make), plain.facts);
      // Neither page may report a change the other does not. Asserted, because both optionals are
      // dereferenced below once `expected` is set.
      ASSERT_EQ(expected.has_value(), reported.has_value());
      if (expected) {
        EXPECT_EQ(expected->position, reported->position);
        EXPECT_EQ(expected->removed, reported->removed);
        EXPECT_EQ(expected->inserted, reported->inserted);
      }
      EXPECT_EQ(after, page.Text());
    }
  }
}

TEST(ReversedText, IsTheReversalOfEveryByte) {
  test::TextGenerator generator(812);
  // The longest text is 1,048,583 bytes, seven over 1 MiB, so its length is no multiple of a round
  // block size.
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{5000},
                                   std::size_t{(1 << 20) + 7}}) {
    const std::string text = generator.FromAlphabet("ACGT\r\n", length);
    // The text is cut in two ways; in pieces of 333, a length of 5000 leaves a last piece of 5.
    // Line breaks are reversed like other bytes here, with no normalising.
    for (const std::size_t step : {std::size_t{0}, std::size_t{333}}) {
      EXPECT_TRUE(test::SameBytes(ReverseSequence(text), ReversedText(test::Cut(text, step))))
          << "length " << length << ", pieces of " << step;
    }
  }
}

}  // namespace
}  // namespace mirelta
