// Regions read as samtools faidx 1.16 reads them, each row checked with it: the record found,
// the 0-based start and end, and what names nothing.
#include "genome/region.h"

#include <gtest/gtest.h>

#include <string>

namespace mirelta::genome {
namespace {

// A small index of five records, built afresh for the tests that parse region text, is the ground
// on which regions are looked up. One test walks a table and compares the raw bounds, 0-based with
// an exclusive end, or the fault given when nothing is named. Another checks how those raw bounds
// are cut to a record of 100 bases. The last calls the number reader alone, without an index.
FaiIndex Records() {
  FaiIndex index;
  // "chr1:1-2" is a name here and also reads as bases 1 to 2 of chr1, which makes the ambiguous
  // rows possible. "x{y}" has its braces away from the start, so it must be found as a plain name.
  for (const char* name : {"chr1", "chr1:1-2", "HLA-A*01:01", "b:1-2:x", "x{y}"}) {
    FaiEntry entry;
    entry.name = name;
    entry.length = 100;
    index.Add(entry);
  }
  return index;
}

// Stands for an end left open. It is not the record's length: "chr1:5" expects this value as its
// raw end, and only Last() turns it into 100.
constexpr std::int64_t kEnd = kToRecordEnd;

struct RegionCase {
  const char* text;
  const char* record;  // null: names nothing
  // One less than the start as written, while the end keeps its number: "5-20" gives 4 and 20. A
  // written 0 with an end therefore gives -1, as in "0-3".
  std::int64_t begin;
  std::int64_t end;
  const char* problem;  // for a null record: what is said of it ("" for an unknown name)
};

// A number may carry commas, a sign, a fraction, an exponent or a suffix: "1.5e1" is 15 and gives
// 14, "1k" is 1000 and gives 999. In "7Em" the E is taken with the number even without digits, so
// only the m is left over.
constexpr RegionCase kRegionCases[] = {
    {"chr1", "chr1", 0, kEnd, ""},
    {"chr1:5-20", "chr1", 4, 20, ""},
    {"chr1:5", "chr1", 4, kEnd, ""},
    {"chr1:5-", "chr1", 4, kEnd, ""},
    {"chr1:-7", "chr1", 0, 7, ""},
    {"chr1:", "chr1", 0, kEnd, ""},
    {"chr1:0", "chr1", 0, kEnd, ""},
    {"chr1:0-3", "chr1", -1, 3, ""},        // samtools prints it empty
    {"chr1:-", "chr1", -1, kEnd, ""},       // as empty too
    {"chr1:3-0", "chr1", 2, kEnd, ""},      // an end of 0 is no end
    {"chr1:5-5", "chr1", 4, 5, ""},
    {"chr1:1,000-2,000", "chr1", 999, 2000, ""},
    {"chr1:1,,0", "chr1", 9, kEnd, ""},
    {"chr1:,1", "chr1", 0, kEnd, ""},
    {"chr1:1,-3", "chr1", 0, 3, ""},
    {"chr1: 3", "chr1", 2, kEnd, ""},
    {"chr1:+1-+3", "chr1", 0, 3, ""},
    {"chr1:01-03", "chr1", 0, 3, ""},
    {"chr1:1e1", "chr1", 9, kEnd, ""},
    {"chr1:1.5e1", "chr1", 14, kEnd, ""},
    {"chr1:2-1E1", "chr1", 1, 10, ""},
    {"chr1:1.5", "chr1", 0, kEnd, ""},      // the fraction dropped
    {"chr1:1e-1", "chr1", 0, kEnd, ""},
    {"chr1:8e+", "chr1", 7, kEnd, ""},
    {"chr1:2-9e", "chr1", 1, 9, ""},
    {"chr1:7Em", nullptr, 0, 0, "unexpected \"m\" after the region"},
    {"chr1:1k", "chr1", 999, kEnd, ""},
    {"chr1:2M-3G", "chr1", 1999999, 3000000000, ""},
    {"chr1:1-99999999999", "chr1", 0, 99999999999, ""},
    {"chr1:5-3", nullptr, 0, 0, "its start is after its end"},
    {"chr1:1--3", nullptr, 0, 0, "its start is after its end"},
    {"chr1:-1-3", nullptr, 0, 0, "coordinates must be 1 or more"},
    {"chr1:x", nullptr, 0, 0, "unexpected \"x\" after the region"},
    {"chr1:1-2x", nullptr, 0, 0, "unexpected \"x\" after the region"},
    {"chr1:1-2-3", nullptr, 0, 0, "unexpected \"-3\" after the region"},
    {"chr1:3 -5", nullptr, 0, 0, "unexpected \" -5\" after the region"},
    {"chr1:0x10", nullptr, 0, 0, "unexpected \"x10\" after the region"},
    {"chr1:1_0", nullptr, 0, 0, "unexpected \"_0\" after the region"},
    {"chr2", nullptr, 0, 0, ""},
    {"chr2:1-5", nullptr, 0, 0, ""},
    {"", nullptr, 0, 0, ""},
    {":1-2", nullptr, 0, 0, ""},
    // Names with colons: a whole name first, the braces where it is ambiguous.
    {"HLA-A*01:01", "HLA-A*01:01", 0, kEnd, ""},
    {"HLA-A*01:01:5-9", "HLA-A*01:01", 4, 9, ""},
    {"{HLA-A*01:01}:5-9", "HLA-A*01:01", 4, 9, ""},
    {"chr1:1-2", nullptr, 0, 0, "ambiguous: write {chr1:1-2} or {chr1}:1-2"},
    {"{chr1:1-2}", "chr1:1-2", 0, kEnd, ""},
    {"{chr1:1-2}:2-3", "chr1:1-2", 1, 3, ""},
    {"{chr1}:1-2", "chr1", 0, 2, ""},
    {"{chr1}:", "chr1", 0, kEnd, ""},
    {"chr1:1-2:1-2", "chr1:1-2", 0, 2, ""},
    {"b:1-2:x", "b:1-2:x", 0, kEnd, ""},
    {"{chr1", nullptr, 0, 0, "a '{' without its '}'"},
    {"{chr1}x", nullptr, 0, 0, ""},
    {"x{y}", "x{y}", 0, kEnd, ""},
};

TEST(Region, ReadsAsSamtoolsDoes) {
  const FaiIndex index = Records();
  for (const RegionCase& test : kRegionCases) {
    SCOPED_TRACE(test.text);
    const Region region = ParseRegion(test.text, index);
    // A row that names nothing has its bounds left unchecked; the problem text must match exactly,
    // and is empty for an unknown name.
    if (!test.record) {
      EXPECT_EQ(region.entry, nullptr);
      EXPECT_EQ(region.problem, test.problem);
      continue;
    }
    // Asserted, not expected, because the lines below dereference the entry; a row that fails here
    // ends the whole test.
    ASSERT_NE(region.entry, nullptr) << region.problem;
    EXPECT_EQ(region.entry->name, test.record);
    EXPECT_EQ(region.begin, test.begin);
    EXPECT_EQ(region.end, test.end);
  }
}

TEST(Region, ClipsToTheRecord) {
  const FaiIndex index = Records();
  struct Clip {
    const char* text;
    std::uint64_t first, last;
    bool runsPast;
  };
  // "90-120" is cut to 89 and 100 and runs past the end, while the open end of "chr1:50" is cut to
  // 100 without counting as running past. A start beyond the record, or at 0, gives an empty range
  // of 0 and 0.
  for (const Clip& clip : {Clip{"chr1:5-20", 4, 20, false}, Clip{"chr1:90-120", 89, 100, true},
                           Clip{"chr1:100-100", 99, 100, false}, Clip{"chr1:101-120", 0, 0, false},
                           Clip{"chr1:0-5", 0, 0, false}, Clip{"chr1:50", 49, 100, false},
                           Clip{"chr1", 0, 100, false}}) {
    SCOPED_TRACE(clip.text);
    const Region region = ParseRegion(clip.text, index);
    ASSERT_NE(region.entry, nullptr);
    EXPECT_EQ(region.First(), clip.first);
    EXPECT_EQ(region.Last(), clip.last);
    EXPECT_EQ(region.RunsPast(), clip.runsPast);
  }
}

TEST(Region, NumbersSaturate) {
  // Receives how many characters were read as the number, 23 for the digits below.
  std::size_t stop = 0;
  EXPECT_EQ(ParseRegionNumber("99999999999999999999999", stop), INT64_MAX);
  EXPECT_EQ(stop, 23u);
  EXPECT_EQ(ParseRegionNumber("-1e30", stop), INT64_MIN);
  // One below the limit must come out exactly, which a detour through a double would round away.
  EXPECT_EQ(ParseRegionNumber("9,223,372,036,854,775,806", stop), INT64_MAX - 1);
  // Zero stays zero whatever the exponent; the same exponent after a 1 saturates.
  EXPECT_EQ(ParseRegionNumber("0E111111111111", stop), 0);
  EXPECT_EQ(ParseRegionNumber("1E111111111111", stop), INT64_MAX);
  // Blanks and a sign without a digit are no number, so the stop goes back to 0 rather than
  // staying after them.
  EXPECT_EQ(ParseRegionNumber("  -x", stop), 0);
  EXPECT_EQ(stop, 0u);
}

}  // namespace
}  // namespace mirelta::genome
