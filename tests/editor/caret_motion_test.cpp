// Where the caret goes by characters and words: a CR LF pair as one character, words across
// blanks and line breaks, the ends of the text, and the word a double click takes; each over
// the text in one piece and in pieces of a few bytes, so that a pair or a word crosses a join.
#include "editor/caret_motion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "editor/piece_table.h"
#include "tests/editor/piece_table_support.h"

namespace mirelta {
namespace {

using Position = TextSource::Position;
using test::Cut;

// The pieces each text is cut into: one piece, then pieces of 1, 2 and 3 bytes.
constexpr std::size_t kSteps[] = {0, 1, 2, 3};

// "AC GT" CR LF "TTT  A": A0 C1 _2 G3 T4 CR5 LF6 T7 T8 T9 _10 _11 A12, end 13.
const std::string kLines = "AC GT\r\nTTT  A";

using Motion = Position (*)(const TextSource&, Position);

struct MotionCase {
  const char* name;
  std::string text;
  Motion motion;
  Position from;
  Position to;
};

TEST(CaretMotion, CharactersAndWordsMoveTheCaret) {
  const MotionCase cases[] = {
      // One character; a CR LF pair is one, a lone CR or LF or an LF CR is not.
      {"left at the start stays", kLines, CharacterLeft, 0, 0},
      {"left to the start", kLines, CharacterLeft, 1, 0},
      {"left over the pair", kLines, CharacterLeft, 7, 5},
      {"left from inside the pair", kLines, CharacterLeft, 6, 5},
      {"left at the end", kLines, CharacterLeft, 13, 12},
      {"left over a pair at the start", "\r\nA", CharacterLeft, 2, 0},
      {"left over one of two pairs", "\r\n\r\n", CharacterLeft, 4, 2},
      {"left over a lone LF", "A\nB", CharacterLeft, 2, 1},
      {"left over LF CR, which is two", "A\n\rB", CharacterLeft, 3, 2},
      {"right at the end stays", kLines, CharacterRight, 13, 13},
      {"right to the end", kLines, CharacterRight, 12, 13},
      {"right over the pair", kLines, CharacterRight, 5, 7},
      {"right to the pair", kLines, CharacterRight, 4, 5},
      {"right over a pair at the end", "A\r\n", CharacterRight, 1, 3},
      {"right over one of two pairs", "\r\n\r\n", CharacterRight, 2, 4},
      {"right over a lone CR", "A\rB", CharacterRight, 1, 2},
      {"right over LF CR, which is two", "A\n\rB", CharacterRight, 1, 2},
      {"left in an empty text", "", CharacterLeft, 0, 0},
      {"right in an empty text", "", CharacterRight, 0, 0},

      // Ctrl+Left: to the start of the word at or before the caret.
      {"word left at the end", kLines, WordLeft, 13, 12},
      {"word left over blanks", kLines, WordLeft, 12, 7},
      {"word left from a word's end", kLines, WordLeft, 10, 7},
      {"word left over the line break", kLines, WordLeft, 7, 3},
      {"word left from inside a word", kLines, WordLeft, 4, 3},
      {"word left to the start", kLines, WordLeft, 3, 0},
      {"word left at the start stays", kLines, WordLeft, 0, 0},
      {"word left over empty lines", "AC\r\n\r\n\r\nGT", WordLeft, 8, 0},
      {"word left over leading blanks", "  AC", WordLeft, 2, 0},
      {"word left in blanks alone", "   ", WordLeft, 3, 0},
      {"word left: a tab is part of a word", "A\tB C", WordLeft, 4, 0},

      // Ctrl+Right: past the word and its blanks, or past the line breaks at the caret.
      {"word right over a word and its blank", kLines, WordRight, 0, 3},
      {"word right stops at the line break", kLines, WordRight, 3, 5},
      {"word right over the line break", kLines, WordRight, 5, 7},
      {"word right from inside the pair", kLines, WordRight, 6, 7},
      {"word right over two blanks", kLines, WordRight, 7, 12},
      {"word right from blanks", kLines, WordRight, 10, 12},
      {"word right to the end", kLines, WordRight, 12, 13},
      {"word right at the end stays", kLines, WordRight, 13, 13},
      {"word right over empty lines at once", "AC\r\n\r\n\r\nGT", WordRight, 2, 8},
      {"word right over lone breaks", "A\n\rB", WordRight, 1, 3},
      {"word right over trailing blanks", "AC  ", WordRight, 0, 4},
      {"word right: a tab is part of a word", "A\tB C", WordRight, 0, 4},
      {"word left in an empty text", "", WordLeft, 0, 0},
      {"word right in an empty text", "", WordRight, 0, 0},
  };
  for (const MotionCase& c : cases) {
    for (const std::size_t step : kSteps) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
      const PieceTable text = Cut(c.text, step);
      EXPECT_EQ(c.motion(text, c.from), c.to);
    }
  }
}

TEST(CaretMotion, EveryCharacterRightIsUndoneByOneLeft) {
  // Stepping right from the start visits each character once, never the middle of a pair, and
  // stepping left comes back the same way.
  const std::string text = "\r\nA\r\n\r\nC\rG\n\r\nT\r\n";
  for (const std::size_t step : kSteps) {
    SCOPED_TRACE(step);
    const PieceTable table = Cut(text, step);
    std::vector<Position> right = {0};
    while (right.back() < table.Length()) right.push_back(CharacterRight(table, right.back()));
    EXPECT_EQ(right, (std::vector<Position>{0, 2, 3, 5, 7, 8, 9, 10, 11, 13, 14, 16}));
    std::vector<Position> left = {table.Length()};
    while (left.back() > 0) left.push_back(CharacterLeft(table, left.back()));
    EXPECT_EQ(std::vector<Position>(left.rbegin(), left.rend()), right);
  }
}

struct WordCase {
  const char* name;
  std::string text;
  Position position;
  Position start;
  Position end;
};

TEST(CaretMotion, TheWordAroundAPositionIsTheOneItHoldsOrEnds) {
  const WordCase cases[] = {
      {"first byte of the first word", kLines, 0, 0, 2},
      {"inside a word", kLines, 1, 0, 2},
      {"a blank after a word: the word ending at it", kLines, 2, 0, 2},
      {"first byte of a word after a blank", kLines, 3, 3, 5},
      {"the CR after a word", kLines, 5, 3, 5},
      {"inside the line break: nothing", kLines, 6, 6, 6},
      {"first byte after the line break", kLines, 7, 7, 10},
      {"a blank after a blank: nothing", kLines, 11, 11, 11},
      {"the end of the text", kLines, 13, 12, 13},
      {"an empty text", "", 0, 0, 0},
      {"a text of blanks", "   ", 1, 1, 1},
      {"a tab inside a word", "A\tB C", 1, 0, 3},
  };
  for (const WordCase& c : cases) {
    for (const std::size_t step : kSteps) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
      const WordSpan word = WordAround(Cut(c.text, step), c.position);
      EXPECT_EQ(word.start, c.start);
      EXPECT_EQ(word.end, c.end);
    }
  }
}

}  // namespace
}  // namespace mirelta
