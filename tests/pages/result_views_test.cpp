// The result pages' views: every range of a view reads exactly the bytes that the whole-text
// function gives on a copy, for inputs held in one piece or cut into many, at every join and
// at the edges of the pieces the views are made in.
#include "pages/result_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/progress.h"
#include "editor/editor_model.h"
#include "editor/held_text.h"
#include "editor/text_reader.h"
#include "pages/reversal_rows.h"
#include "sequence/sequence.h"
#include "tests/editor/model_watcher_support.h"
#include "tests/editor/piece_table_support.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using test::Cut;
using Position = std::int64_t;
using test::Escaped;

std::string Expected(ResultFunction function, std::string_view input) {
  std::string result;
  switch (function) {
    case ResultFunction::kReverse:
      return ReverseSequence(input);
    case ResultFunction::kComplement:
      return ComplementSequence(input);
    case ResultFunction::kReverseComplement:
      return ComplementSequence(ReverseSequence(input));
    case ResultFunction::kFrame1:
    case ResultFunction::kFrame2:
    case ResultFunction::kFrame3:
      TranslateFrame(input, static_cast<int>(function) - static_cast<int>(ResultFunction::kFrame1) + 1,
                     result);
      return result;
  }
  return result;
}

/// The view of `function` of `input` as a text an editor would hold.
PieceTable View(ResultFunction function, const PieceTable& input) {
  ResultMaker maker = MakerOf(function, input);
  return PieceTable(std::make_shared<MadeBuffer>(maker.length, std::move(maker.make)), 0,
                    maker.length);
}

constexpr ResultFunction kFunctions[] = {
    ResultFunction::kReverse, ResultFunction::kComplement, ResultFunction::kReverseComplement,
    ResultFunction::kFrame1,  ResultFunction::kFrame2,     ResultFunction::kFrame3};

TEST(ResultViews, ReadWholeEqualTheFunctionOnACopy) {
  test::TextGenerator random(18);
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 12; ++length) lengths.push_back(length);
  // Around the 64 KB pieces a view is made in, for the input and (times 3) for a translation.
  for (std::size_t edge : {std::size_t{65536}, std::size_t{3 * 65536}}) {
    for (std::size_t delta = 0; delta < 5; ++delta) lengths.push_back(edge - 2 + delta);
  }
  for (std::size_t length : lengths) {
    const std::string input = random.FromAlphabet("ACGTUacgtun X*-", length);
    for (std::size_t step : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      if ((step == 1 && length > 100) || (step == 7 && length > 70000)) continue;
      const PieceTable held = Cut(input, step);
      for (ResultFunction function : kFunctions) {
        SCOPED_TRACE(testing::Message() << "length " << length << ", step " << step
                                        << ", function " << static_cast<int>(function));
        const std::string expected = Expected(function, input);
        const std::string got = Bytes(View(function, held));
        ASSERT_EQ(got, expected) << Escaped(got) << " vs " << Escaped(expected);
      }
    }
  }
}

TEST(ResultViews, AnyRangeReadsTheBytesOfTheWholeResult) {
  // Reads that start and end inside the view's pieces, out of order, as drawing and searching
  // read it.
  test::TextGenerator random(3);
  const std::string input = random.FromAlphabet("ACGT", 200003);
  const PieceTable held = Cut(input, 9973);
  for (ResultFunction function : kFunctions) {
    SCOPED_TRACE(static_cast<int>(function));
    const std::string expected = Expected(function, input);
    const PieceTable view = View(function, held);
    ASSERT_EQ(view.Length(), static_cast<Position>(expected.size()));
    for (int read = 0; read < 200; ++read) {
      const auto from = static_cast<Position>(random.Below(expected.size()));
      const auto to = from + static_cast<Position>(random.Below(expected.size() - from) % 70000);
      ASSERT_EQ(Bytes(view, from, to), expected.substr(from, to - from)) << from << ".." << to;
    }
  }
}

TEST(ResultViews, ASnapshotKeepsTheInputAsItWasWhenTaken) {
  PieceTable input = PieceTable::Copied("AACCGGTT");
  const PieceTable view = View(ResultFunction::kReverse, input);
  input.Replace(0, 8, std::string_view("TTTT"));
  EXPECT_EQ(Bytes(view), "TTGGCCAA");
}

/// Whether `model` has the rows that a model given its bytes afresh has, at `columns`.
::testing::AssertionResult RowsAsFresh(const EditorModel& model, Position columns) {
  EditorModel fresh;
  fresh.SetText(model.Text());
  if (model.RowCount(columns) != fresh.RowCount(columns))
    return ::testing::AssertionFailure() << "rows " << model.RowCount(columns) << " vs "
                                         << fresh.RowCount(columns);
  for (Position row = 0; row < fresh.RowCount(columns); ++row) {
    const auto got = model.RowAt(row, columns);
    const auto expected = fresh.RowAt(row, columns);
    if (got.start != expected.start || got.end != expected.end)
      return ::testing::AssertionFailure() << "row " << row << " at " << columns << " columns";
  }
  return ::testing::AssertionSuccess();
}

TEST(ResultViews, AComplementTakesTheLayoutOfItsInputAndKeepsItsOwnThroughEditsOfEither) {
  // Short lines, a line wrapped at its blanks, empty lines and a line longer than the layout
  // keeps in runs; laid out at one width and read at another too.
  const std::string text = "ACG TTA GGC CAT " + std::string(40, 'a') + " TT\r\nGG CC\r\n\r\n" +
                           std::string(20000, 'C') + " G " + std::string(300, 'T') + "\r\nT";
  for (const Position columns : {Position{7}, Position{50}}) {
    SCOPED_TRACE(columns);
    EditorModel input;
    input.SetText(text);
    ASSERT_GT(input.RowCount(columns), 0);  // laid out before the page is made
    EditorModel page;
    const ResultMaker maker = MakerOf(ResultFunction::kComplement, input.Source());
    page.SetView({static_cast<int>(ResultFunction::kComplement), input.Source()}, maker.length,
                 maker.make, {.holdsLineBreak = true, .holdsBlank = true, .linesLike = &input});
    ASSERT_EQ(page.Text(), ComplementSequence(text));
    EXPECT_TRUE(RowsAsFresh(page, columns));
    EXPECT_TRUE(RowsAsFresh(page, columns + 3));

    // Lines split and joined in the input leave the page's rows as they were, and the other
    // way round.
    input.SetSelection(5, 0);
    input.ReplaceSelection("\r\nGG GG\r\n");
    input.SetSelection(70, 4);
    input.ReplaceSelection("");
    EXPECT_TRUE(RowsAsFresh(input, columns));
    EXPECT_EQ(page.Text(), ComplementSequence(text));
    EXPECT_TRUE(RowsAsFresh(page, columns));
    page.SetSelection(60, 0);
    page.ReplaceSelection("A\r\nA");
    EXPECT_TRUE(RowsAsFresh(page, columns));
    EXPECT_TRUE(RowsAsFresh(input, columns));
  }
}

TEST(ResultViews, AReversalOfATextInLinesIsHeldAndLaidOutAsItsBytesWouldBe) {
  // Runs of line breaks at the start, in the middle and at the end (each held as one more),
  // lines shorter and longer than a row and one longer than the layout keeps in runs.
  // Blanks only in a line shorter than a row.
  const std::string text = "> 1\r\n\r\nACGTTAGG\r\nGGC\r\n\r\n" + std::string(40, 'a') + "\r\n" +
                           std::string(20000, 'C') + "GT\r\n\r\n\r\nT\r\n";
  for (const Position columns : {Position{7}, Position{50}}) {
    SCOPED_TRACE(columns);
    EditorModel input;
    input.SetText(text);
    ASSERT_GT(input.RowCount(columns), 0);  // laid out before the page is made
    const std::shared_ptr<const ReversalRows> rows = ReversalRowsOf(input);
    const std::shared_ptr<const ReversedLines> lines = rows ? rows->Reversed() : nullptr;
    ASSERT_NE(lines, nullptr);
    for (const ResultFunction function :
         {ResultFunction::kReverse, ResultFunction::kReverseComplement}) {
      SCOPED_TRACE(static_cast<int>(function));
      const std::string expected = NormalisedCopy(Expected(function, text));
      const ResultMaker maker = MakerOf(function, input.Source(), lines);
      EditorModel page;
      page.SetView({static_cast<int>(function), input.Source(), rows}, maker.length, maker.make,
                   {.holdsLineBreak = true, .holdsBlank = false});
      ASSERT_EQ(page.Text(), expected);
      EXPECT_TRUE(RowsAsFresh(page, columns));
      {
        // Read first at another width.
        EditorModel other;
        other.SetView({static_cast<int>(function), input.Source(), rows}, maker.length,
                      maker.make, {.holdsLineBreak = true, .holdsBlank = false});
        EXPECT_TRUE(RowsAsFresh(other, columns + 3));
      }
      for (Position position = 0; position <= page.TextLength(); position += 13) {
        EditorModel fresh;
        fresh.SetText(expected);
        ASSERT_EQ(page.RowOf(position, columns), fresh.RowOf(position, columns)) << position;
      }
      // Find puts each match of the input back in its line of the reversal, from every start;
      // a pattern with a line break is looked for in the reversal as it is made.
      const PieceTable result = page.Source();
      for (const std::string pattern : {"GGCGTTA", "CCCG", "ACA", "1", "T", "GG", "G\r\n\r\nG"}) {
        for (std::size_t from = 0; from <= expected.size() + 1; ++from) {
          if (from > 40 && from + 40 < expected.size() && from % 97 != 0) continue;
          ASSERT_EQ(FindPatternInResult(function, input.Source(), result, pattern, from, lines),
                    FindPattern(expected, pattern, from))
              << Escaped(pattern) << " from " << from;
        }
      }
      // An edit of the page lays the reversal's lines and rows out on their own, and so does
      // another width.
      page.SetSelection(30, 0);
      page.ReplaceSelection("A\r\nA");
      EXPECT_TRUE(RowsAsFresh(page, columns));
      EXPECT_TRUE(RowsAsFresh(page, columns + 3));
    }
    // A blank in a line longer than a row wraps its reversal otherwise: such a text is not
    // laid out so.
    input.SetSelection(static_cast<Position>(text.find('a')) + 1, 0);
    input.ReplaceSelection(" ");
    ASSERT_GT(input.RowCount(columns), 0);
    EXPECT_EQ(ReversalRowsOf(input) == nullptr, columns <= 41);
  }
}

TEST(ResultViews, AReversalLaidOutBeforeItsEditAtTheEndOfAText) {
  // An edit right after the page is made, before any row is asked for.
  EditorModel input;
  input.SetText("AC\r\n\r\nGT\r\nTTT");
  ASSERT_EQ(input.RowCount(10), 4);
  const std::shared_ptr<const ReversalRows> rows = ReversalRowsOf(input);
  const std::shared_ptr<const ReversedLines> lines = rows ? rows->Reversed() : nullptr;
  const ResultMaker maker = MakerOf(ResultFunction::kReverse, input.Source(), lines);
  EditorModel page;
  page.SetView({0, input.Source(), rows}, maker.length, maker.make,
               {.holdsLineBreak = true, .holdsBlank = false});
  page.SetSelection(page.TextLength(), page.TextLength());
  page.ReplaceSelection("\r\nG");
  EXPECT_EQ(page.Text(), std::string_view("TTT\r\n\r\nTG\r\n\r\n\r\nCA\r\nG"));
  EXPECT_TRUE(RowsAsFresh(page, 10));
  EXPECT_TRUE(RowsAsFresh(page, 1));
}

TEST(ResultViews, TheFirstEditOfAReversalInManyLinesWritesItsLinesOutAheadWhereItCanBeStopped) {
  // 600,000 lines reversed are 1.2 million: enough to be written out through runLongWork.
  std::string text;
  for (int line = 0; line < 600000; ++line) text += line % 7 == 0 ? "ACGTT\r\n" : "GC\r\n";
  constexpr Position kColumns = 4;
  EditorModel input;
  input.SetText(text);
  ASSERT_GT(input.RowCount(kColumns), 0);
  const std::shared_ptr<const ReversalRows> rows = ReversalRowsOf(input);
  const std::shared_ptr<const ReversedLines> lines = rows ? rows->Reversed() : nullptr;
  ASSERT_NE(lines, nullptr);
  const ResultMaker maker = MakerOf(ResultFunction::kReverse, input.Source(), lines);
  EditorModel page;
  page.SetView({0, input.Source(), rows}, maker.length, maker.make,
               {.holdsLineBreak = true, .holdsBlank = false});
  const std::string before(page.Text());
  int changes = 0;
  test::CallbackWatcher watcher(page);
  watcher.changing = [&](const TextChange&) { ++changes; };
  watcher.changed = [&](const TextChange&) { ++changes; };
  page.SetSelection(1001, 1001);

  // Stopped: the key changes nothing, and nothing is reported.
  int runs = 0;
  watcher.longWork = [&](const std::function<void(Progress&)>& work) {
    ++runs;
    Progress progress;
    progress.Cancel();
    work(progress);
  };
  EXPECT_THROW(page.ReplaceSelection("A"), WorkCancelled);
  EXPECT_THROW(page.DeleteBackward(), WorkCancelled);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(page.CanUndo());
  EXPECT_EQ(page.SelStart(), 1001);
  EXPECT_EQ(page.Text(), before);
  EXPECT_TRUE(RowsAsFresh(page, kColumns));

  // Let run: the lines are written out once, with their progress told, and the edits are
  // those of a text held whole.
  Progress::Amount total = 0;
  Progress::Amount done = 0;
  watcher.longWork = [&](const std::function<void(Progress&)>& work) {
    ++runs;
    Progress progress;
    work(progress);
    total = progress.Total();
    done = progress.Done();
  };
  page.ReplaceSelection("A");
  page.ReplaceSelection("\r\n");
  page.Undo();
  page.Redo();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(total, lines->Length());
  EXPECT_GT(done, total / 2);
  std::string expected = before;
  expected.insert(1001, "A\r\n");
  EXPECT_EQ(page.Text(), expected);
  EXPECT_TRUE(RowsAsFresh(page, kColumns));
  EXPECT_TRUE(RowsAsFresh(page, kColumns + 3));
}

std::string OrfText(const OrfResult& result) {
  std::string text = result.orf ? std::to_string(result.orf->start) + "+" +
                                      std::to_string(result.orf->length)
                                : "none";
  return text + (result.lastStart ? ", last start " + std::to_string(*result.lastStart) : "");
}

TEST(ResultViews, FindOrfOnAReversalFindsWhatFindOrfFindsInTheWholeResult) {
  // Texts in lines of every length, with runs of line breaks at the start, in the middle and
  // at the end, and a text in one line; bases with T throughout (short ORFs) and with rare T
  // (ORFs whose frames run over many lines). Read in windows of a few bytes too, so that
  // codons and runs lie across their joins.
  test::TextGenerator random(31);
  std::vector<std::string> texts;
  for (const std::string_view bases : {"ACGTacgt", "ACGACGACGACGACGACGACGT"}) {
    for (int round = 0; round < 3; ++round) {
      std::string text = round == 0 ? "\r\n\r\n" : "";
      while (text.size() < 600) {
        text += random.FromAlphabet(bases, random.Below(round == 2 ? 70 : 12));
        text += random.OneIn(4) ? "\r\n\r\n\r\n" : "\r\n";
      }
      if (round == 1) text += "CAT";  // ends in a line without a break
      texts.push_back(text);
    }
    texts.push_back(random.FromAlphabet(bases, 500));
  }
  for (const std::string& text : texts) {
    EditorModel input;
    input.SetText(text);
    ASSERT_GT(input.RowCount(80), 0);
    const std::shared_ptr<const ReversalRows> rows = ReversalRowsOf(input);
    const std::shared_ptr<const ReversedLines> lines = rows ? rows->Reversed() : nullptr;
    for (const ResultFunction function :
         {ResultFunction::kReverse, ResultFunction::kReverseComplement}) {
      SCOPED_TRACE(Escaped(text) + (function == ResultFunction::kReverse ? " reversed" : " rc"));
      const std::string expected = NormalisedCopy(Expected(function, text));
      const ResultMaker maker = MakerOf(function, input.Source(), lines);
      EditorModel page;
      page.SetView({static_cast<int>(function), input.Source(), rows}, maker.length, maker.make,
                   {.holdsLineBreak = lines != nullptr, .holdsBlank = false});
      ASSERT_EQ(page.Text(), expected);
      for (const Position window : {Position{1}, Position{5}, Position{64}, Position{65536}}) {
        for (std::size_t from = 0; from <= expected.size() + 1; ++from) {
          ASSERT_EQ(OrfText(FindOrfInResult(function, input.Source(), page.Source(), from, lines,
                                            window)),
                    OrfText(FindOrf(expected, from)))
              << "from " << from << " in windows of " << window;
        }
      }
    }
  }
}

TEST(ResultViews, FindOnAResultFindsWhatFindPatternFindsInTheWholeResult) {
  // Reverse and complement are searched in their input, a translation in its own bytes; both
  // give the places that FindPattern gives in the result made whole, from every start.
  test::TextGenerator random(19);
  for (int round = 0; round < 60; ++round) {
    const std::string input = random.FromAlphabet("ACGTUacgtN", random.Below(90));
    const PieceTable held = Cut(input, 1 + random.Below(8));
    for (ResultFunction function : kFunctions) {
      const std::string expected = Expected(function, input);
      const PieceTable view = View(function, held);
      std::vector<std::string> patterns{"", random.FromAlphabet("ACGTacgt", 1 + random.Below(3))};
      if (expected.size() >= 4) {
        const std::size_t at = random.Below(expected.size() - 3);
        patterns.push_back(random.FlipCaseAtRandom(expected.substr(at, 1 + random.Below(3))));
      }
      for (const std::string& pattern : patterns) {
        for (std::size_t from = 0; from <= expected.size() + 1; ++from) {
          ASSERT_EQ(FindPatternInResult(function, held, view, pattern, from),
                    FindPattern(expected, pattern, from))
              << "input " << input << ", function " << static_cast<int>(function) << ", pattern "
              << pattern << ", from " << from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mirelta
