// The editor's byte scans against plain loops, on texts dense in CR, LF and NUL, at lengths
// around the 16-byte blocks and the 255 blocks that byte lanes count before they are summed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/byte_scan.h"

namespace mirelta::scan {
namespace {

constexpr std::size_t kRun = 255 * 16;  // the bytes counted in lanes before a sum

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

LineBreakCounts LiteralLineBreaks(std::string_view text) {
  LineBreakCounts counts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    counts.pairs += pair;
    counts.loneCr += text[i] == '\r' && !pair;
    counts.loneLf += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    counts.nuls += text[i] == '\0';
  }
  return counts;
}

std::vector<std::string> Texts() {
  std::mt19937 random(20);
  const char alphabet[] = {'A', '\r', '\n', '\0', '\xff'};
  std::vector<std::string> texts;
  for (std::size_t size : {0, 1, 15, 16, 17, 31, 32, 33, 64, 79}) texts.emplace_back(size, 'A');
  for (std::size_t size : {kRun - 1, kRun, kRun + 1, kRun + 17, 3 * kRun + 5}) {
    texts.emplace_back(size, 'A');
  }
  for (std::string& text : texts) {
    for (char& c : text) c = alphabet[random() % 5];
  }
  // A CR LF pair across two blocks, and one across two runs of counted blocks.
  texts.push_back(std::string(15, 'A') + "\r\n" + std::string(15, 'A'));
  texts.push_back(std::string(kRun - 1, 'A') + "\r\n" + std::string(20, 'A'));
  return texts;
}

TEST(ByteScan, AgreesWithPlainLoops) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(testing::Message() << "length " << text.size());
    for (char byte : {'A', '\r', '\n', '\0', '\xff', 'x'}) {
      EXPECT_EQ(CountByte(text, byte), static_cast<std::size_t>(std::ranges::count(text, byte)));
      std::vector<std::size_t> visited, expected;
      ForEachByte(text, byte, [&](std::size_t at) { visited.push_back(at); });
      for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == byte) expected.push_back(at);
      }
      EXPECT_EQ(visited, expected);
    }
    const LineBreakCounts counts = CountLineBreaks(text);
    const LineBreakCounts literal = LiteralLineBreaks(text);
    EXPECT_EQ(counts.pairs, literal.pairs);
    EXPECT_EQ(counts.loneCr, literal.loneCr);
    EXPECT_EQ(counts.loneLf, literal.loneLf);
    EXPECT_EQ(counts.nuls, literal.nuls);
    for (std::size_t from = 0; from <= text.size(); ++from) {
      const auto next = std::find_if(text.begin() + from, text.end(), IsBreak);
      ASSERT_EQ(FindLineBreak(text, from),
                next == text.end() ? kNotFound : static_cast<std::size_t>(next - text.begin()));
      const auto last = std::find_if(text.rbegin() + (text.size() - from), text.rend(), IsBreak);
      ASSERT_EQ(FindLastLineBreak(text, from),
                last == text.rend() ? kNotFound : static_cast<std::size_t>(text.rend() - last - 1));
    }
  }
}

}  // namespace
}  // namespace mirelta::scan
