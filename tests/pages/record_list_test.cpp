// The Open Record dialog's list: records as added, and the filter as the user types.
#include "pages/record_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirelta {
namespace {

using Indices = std::vector<RecordList::Index>;

RecordList Genome() {
  RecordList list;
  list.Add("chr1", 248956422, "Homo sapiens chromosome 1");
  list.Add("chr2", 242193529, "");
  list.Add("chrX", 156040895, "X chromosome");
  list.Add("chrUn_KI270302v1", 2274, "unplaced\tscaffold");
  list.Add("HLA-A*01:01:01:01", 3503, "HLA:HLA00001");
  return list;
}

TEST(RecordList, HoldsEachRecordAsAdded) {
  const RecordList list = Genome();
  ASSERT_EQ(5u, list.Count());
  EXPECT_EQ("chrX", list.Name(2));
  EXPECT_EQ(156040895, list.Length(2));
  EXPECT_EQ("X chromosome", list.Description(2));
  EXPECT_EQ("", list.Description(1));
  // A tab inside a field would part it: it is kept as a blank.
  EXPECT_EQ("unplaced scaffold", list.Description(3));
  EXPECT_EQ(4u, list.Find("HLA-A*01:01:01:01"));
  EXPECT_EQ(list.Count(), list.Find("chr"));
}

TEST(RecordList, TheFilterNarrowsByNameOrDescriptionWithoutCase) {
  RecordList list = Genome();
  struct Case {
    const char* filter;
    Indices expected;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4}},
      {"chr", {0, 1, 2, 3}},
      {"CHR", {0, 1, 2, 3}},
      {"chromosome", {0, 2}},
      {"x", {2}},
      {"hla", {4}},
      {"01:01", {4}},
      {"*", {4}},
      {"1", {0, 3, 4}},
      {"chr1", {0}},
      {"chr2", {1}},
      {"nothing", {}},
      {"unplaced scaffold", {3}},
      {"unplaced\tscaffold", {}},  // a tab parts the fields: it matches nothing
      {"2 ", {}},                  // the name's end is no blank
      {"", {0, 1, 2, 3, 4}},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(testCase.expected, list.Filter(testCase.filter)) << testCase.filter;
  }
}

TEST(RecordList, TypingOnAndBackGivesWhatAFreshListGives) {
  // Each prefix of a filter typed and taken back, on a list of many similar names.
  RecordList typed;
  for (int read = 0; read < 3000; ++read) {
    typed.Add("read" + std::to_string(read), read, read % 7 == 0 ? "pass=yes" : "pass=no");
  }
  const std::string filter = "read12";
  std::vector<std::string> steps;
  for (std::size_t size = 0; size <= filter.size(); ++size) steps.push_back(filter.substr(0, size));
  for (std::size_t size = filter.size(); size-- > 0;) steps.push_back(filter.substr(0, size));
  steps.push_back("yes");
  steps.push_back("s=y");
  for (const std::string& step : steps) {
    RecordList fresh;
    for (RecordList::Index read = 0; read < typed.Count(); ++read) {
      fresh.Add(typed.Name(read), typed.Length(read), typed.Description(read));
    }
    EXPECT_EQ(fresh.Filter(step), typed.Filter(step)) << step;
  }
  EXPECT_EQ(429u, typed.Filter("yes").size());
}

}  // namespace
}  // namespace mirelta
