// The lines of a reversal worked out from the lines of its text: every byte, line and look-up
// against the reversal made whole and held as an editor holds it.
#include "pages/reversed_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/held_text.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using Position = std::int64_t;
using test::Escaped;

/// The starts of the lines of `text` (CR LF breaks only) and, last, its end.
Partitioning LineStarts(const std::string& text, std::size_t chunkEntries) {
  Partitioning starts(chunkEntries);
  starts.Restart(1);
  starts.Append(0);
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    starts.Append(static_cast<Position>(at) + 1);
  }
  starts.Append(static_cast<Position>(text.size()));
  return starts;
}

/// `text` reversed and held as an editor holds it.
std::string HeldReversal(const std::string& text) {
  return NormalisedCopy(std::string(text.rbegin(), text.rend()));
}

/// The start and content length of each line of `text`.
std::vector<std::pair<Position, Position>> Lines(const std::string& text) {
  std::vector<std::pair<Position, Position>> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.emplace_back(start, at - start);
    start = at + 2;
  }
  lines.emplace_back(start, text.size() - start);
  return lines;
}

std::string Written(const ReversedLines& lines, const std::string& text, Position from,
                    Position to) {
  std::string out(static_cast<std::size_t>(to - from), '?');
  std::string reversed;
  lines.Write(from, to, out.data(), [&](Position a, Position b) {
    reversed = text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    std::reverse(reversed.begin(), reversed.end());
    return std::string_view(reversed);
  });
  return out;
}

/// Texts with runs of line breaks at the start, the end and between lines, empty and long
/// lines, and random ones.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {"",
                                    "A",
                                    "\r\n",
                                    "\r\nA",
                                    "A\r\n",
                                    "A\r\nC",
                                    "AC\r\n\r\nGT",
                                    "\r\n\r\n",
                                    "\r\n\r\n\r\nAC",
                                    "AC\r\n\r\n\r\n",
                                    "A\r\nCG\r\n\r\nT\r\n\r\n\r\nGGA\r\n",
                                    std::string(20000, 'C') + "\r\n\r\nA"};
  test::TextGenerator random(7);
  for (int i = 0; i < 20; ++i) {
    std::string text;
    const std::size_t lines = random.Below(40) + 1;
    for (std::size_t line = 0; line < lines; ++line) {
      if (line > 0) text += "\r\n";
      text += random.FromAlphabet("ACGT", random.OneIn(3) ? 0 : random.Below(90));
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(ReversedLines, WriteAnyRangeOfTheReversalAsHeld) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(Escaped(text.substr(0, 80)));
    const ReversedLines lines(LineStarts(text, 4));
    const std::string expected = HeldReversal(text);
    ASSERT_EQ(lines.Length(), std::ssize(expected));
    ASSERT_EQ(Written(lines, text, 0, lines.Length()), expected);
    const Position step = std::max<Position>(1, lines.Length() / 60);
    for (Position from = 0; from <= lines.Length(); from += step) {
      for (Position to = from; to <= lines.Length(); to += step) {
        ASSERT_EQ(Written(lines, text, from, to),
                  expected.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)))
            << from << ".." << to;
      }
    }
  }
}

TEST(ReversedLines, LinesAndLookUpsAreThoseOfTheReversalAsHeld) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(Escaped(text.substr(0, 80)));
    const ReversedLines lines(LineStarts(text, 2));
    const std::string reversal = HeldReversal(text);
    const auto expected = Lines(reversal);
    ASSERT_EQ(lines.LineCount(), std::ssize(expected));

    std::vector<std::pair<Position, Position>> visited;
    lines.ForEachLine([&](Position start, Position length) { visited.emplace_back(start, length); });
    EXPECT_EQ(visited, expected);

    for (Position index = 0; index < lines.LineCount(); ++index) {
      const ReversedLines::Line line = lines.LineNumber(index);
      ASSERT_EQ(std::make_pair(line.start, line.length), expected[static_cast<std::size_t>(index)])
          << "line " << index;
      if (!line.added) {
        EXPECT_EQ(lines.IndexOf(line.source), index);
        const ReversedLines::Line same = lines.LineOf(line.source);
        EXPECT_EQ(same.start, line.start);
      }
    }
    for (Position position = 0; position <= lines.Length(); ++position) {
      // The last line that starts at or before the position.
      std::size_t index = 0;
      while (index + 1 < expected.size() && expected[index + 1].first <= position) ++index;
      const ReversedLines::Line line = lines.LineAt(position);
      ASSERT_EQ(std::make_pair(line.start, line.length), expected[index]) << "at " << position;
    }
  }
}

}  // namespace
}  // namespace mirelta
