// mirelta-seq faidx as a user runs it: what it writes and says for regions inside, past and
// outside a record, a run cut short by a region that names nothing, the files it cannot index,
// and where the index goes when the file's folder takes none.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "genome/index_store.h"
#include "tests/cli/program_support.h"

namespace mirelta::test {
namespace {

// Each test runs the program with RunProgram on small files in a temporary folder and compares
// exit status, output and error text byte for byte. SetUp writes the FASTA file that most cases
// share and points the cache into the same folder. The index is checked through the files left
// afterwards, beside the input or in the cache.
class FaidxCommand : public testing::Test {
 protected:
  // The 1 makes setenv replace a value already set, so a run does not use the cache of whoever
  // starts the tests. The records "b:1-2" and "b" are both there so that the region b:1-2 can be
  // read in two ways.
  void SetUp() override {
    ::setenv("XDG_CACHE_HOME", folder_.File("cache").c_str(), 1);
    WriteFile(fasta_, ">a desc\nACGTACGTAC\nGTACGTACGT\nAC\n>b:1-2\nAAAA\n>b\nCCCC\n");
  }

  TempFolder folder_;
  // Initialized from folder_, so it must stay declared after it.
  std::string fasta_ = folder_.File("g.fa");
};

// Record a has 22 bases, so a:20-30 gives bases 20 to 22 with a note, and a:23 gives only its
// header; neither changes the status 0.
TEST_F(FaidxCommand, WritesRegionsAsSamtools) {
  const Result result =
      RunProgram({"faidx", fasta_, "a:1-3", "a:20-30", "a:23", "{b:1-2}:2-3", "-w", "4"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ">a:1-3\nACG\n>a:20-30\nTAC\n>a:23\n>{b:1-2}:2-3\nAA\n");
  EXPECT_EQ(result.err,
            "mirelta-seq: " + fasta_ + ": region 'a:20-30': cut at the end of record 'a' (22 "
            "bases)\nmirelta-seq: " + fasta_ + ": region 'a:23': no bases (the record 'a' has "
            "22)\n");
  // The third column is the offset of the first base: 8 after ">a desc\n", then 8 + 25 bytes of
  // sequence lines + 7 of header = 40.
  EXPECT_EQ(ReadFile(fasta_ + ".fai"), "a\t22\t8\t10\t11\nb:1-2\t4\t40\t4\t5\nb\t4\t48\t4\t5\n");
}

TEST_F(FaidxCommand, ReverseComplementsWithRcInTheHeader) {
  const std::string fastq = folder_.File("r.fq");
  WriteFile(fastq, "@r1 x\nACGTN\n+\nABCDE\n");
  // Bases 2 to 5 are CGTN, whose reverse complement is NACG; the qualities BCDE are only reversed.
  const Result result = RunProgram({"faidx", "-i", fastq, "r1:2-5"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "@r1:2-5/rc\nNACG\n+\nEDCB\n");
}

TEST_F(FaidxCommand, StopsAtARegionThatNamesNothingAfterItsHeader) {
  WriteFile(folder_.File("regions"), "a:1-2\r\nb\n");
  const struct {
    std::string region;
    std::string reason;
  } cases[] = {
      {"zz", "no record of that name"},
      {"b:1-2", "ambiguous: write {b:1-2} or {b}:1-2"},
      {"a:5-3", "its start is after its end"},
      {"a:1-2x", "unexpected \"x\" after the region"},
  };
  for (const auto& [region, reason] : cases) {
    const Result result = RunProgram({"faidx", fasta_, "-r", folder_.File("regions"), region, "a"});
    EXPECT_EQ(result.status, 1) << region;
    // Regions from the -r file come first, their CR LF dropped. The failing region's header is
    // already out when the run stops, and the final "a" is never reached.
    EXPECT_EQ(result.out, ">a:1-2\nAC\n>b\nCCCC\n>" + region + "\n");
    EXPECT_EQ(result.err, "mirelta-seq: " + fasta_ + ": region '" + region + "': " + reason + "\n");
  }
  // Into a file, a failed run leaves none.
  const Result result = RunProgram({"faidx", fasta_, "zz", "-o", folder_.File("out.fa")});
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("out.fa")));
}

TEST_F(FaidxCommand, FilesItCannotIndexAreOneLineErrors) {
  WriteFile(folder_.File("uneven.fa"), ">a\nACGT\nACGTAC\n");
  WriteFile(folder_.File("plain.fa.gz"), Gzip(">a\nACGT\n"));
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {folder_.File("missing.fa"), ": No such file or directory"},
      {folder_.File("uneven.fa"),
       ": line 3, record 'a': a line of 7 bytes in a record whose first line has 5 (line breaks "
       "included)"},
      {folder_.File("plain.fa.gz"),
       ": compressed with gzip, not bgzip: it has no index and can only be read from its start "
       "(bgzip makes a file that has one)"},
  };
  for (const auto& [file, message] : cases) {
    const Result result = RunProgram({"faidx", file, "a"});
    EXPECT_EQ(result.status, 1) << file;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "mirelta-seq: " + file + message + "\n");
    // A failed run must not leave an index that a later run could pick up.
    EXPECT_FALSE(std::filesystem::exists(file + ".fai"));
  }
  // The error names the region list, not the FASTA file.
  const Result noRegions = RunProgram({"faidx", fasta_, "-r", folder_.File("none")});
  EXPECT_EQ(noRegions.status, 1);
  EXPECT_EQ(noRegions.err, "mirelta-seq: " + folder_.File("none") + ": No such file or directory\n");
}

TEST_F(FaidxCommand, AReadOnlyFolderKeepsTheIndexInTheCache) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes in any folder: run as another user";
  const std::string folder = folder_.File("read-only");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/g.fa";
  WriteFile(path, ">a\nACGT\n");
  // No ASSERT may stand between this and the second chmod: it would leave the test with the folder
  // still read-only, and its entries could not be deleted.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const Result first = RunProgram({"faidx", path, "a:2-3"});
  const Result second = RunProgram({"faidx", path, "a:2-3"});
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, ">a:2-3\nCG\n");
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"g.fa"});
  EXPECT_EQ(ReadFile(genome::IndexPlacesOf(path, ".fai").cached), "a\t4\t3\t4\t5\n");
}

}  // namespace
}  // namespace mirelta::test
