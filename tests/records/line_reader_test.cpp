// Lines of a text given in blocks of any size: the same lines whatever the blocks, CR LF and a
// last line without LF, the numbers, and a line given again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/line_reader.h"
#include "tests/records/records_test_support.h"

namespace mirelta::records {
namespace {

std::vector<std::string> LinesOf(std::string_view text, std::size_t blockSize) {
  LineReader reader(test::BlocksOf(text, blockSize));
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) {
    lines.emplace_back(line);
    EXPECT_EQ(reader.number(), lines.size());
  }
  return lines;
}

TEST(RecordsLineReader, TheSameLinesWhateverTheBlocks) {
  const std::string text = "LOCUS  x\r\n\nlong line that runs across blocks\nlast";
  const std::vector<std::string> expected = {"LOCUS  x", "", "long line that runs across blocks",
                                             "last"};
  for (const std::size_t blockSize : {1, 2, 3, 7, 1000}) {
    EXPECT_EQ(LinesOf(text, blockSize), expected) << blockSize;
  }
  EXPECT_EQ(LinesOf("", 4), std::vector<std::string>{});
  EXPECT_EQ(LinesOf("\n", 4), std::vector<std::string>{""});
}

TEST(RecordsLineReader, PutBackGivesTheLineAgainWithItsNumber) {
  LineReader reader(test::BlocksOf("one\ntwo\n", 2));
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  ASSERT_TRUE(reader.Next(line));
  reader.PutBack();
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "two");
  EXPECT_EQ(reader.number(), 2u);
  EXPECT_FALSE(reader.Next(line));
}

}  // namespace
}  // namespace mirelta::records
