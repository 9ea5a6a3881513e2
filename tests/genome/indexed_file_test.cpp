// A file read through its index: every range of bases fetched as samtools fetches it (plain and
// bgzip, LF and CR LF, FASTQ quality), and the index taken, built again or placed in the cache
// as its file and folder require.
#include "genome/indexed_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "genome/index_store.h"
#include "tests/cli/cli_test_support.h"
#include "tests/genome/bgzf_support.h"
#include "tests/test_support.h"

namespace mirelta::genome {
namespace {

/// A FASTA file of records of `width` bases a line, and the records' bases.
std::pair<std::string, std::vector<std::string>> Fasta(test::TextGenerator& random,
                                                       std::string_view lineBreak) {
  std::string file;
  std::vector<std::string> records;
  for (int record = 0; record < 4; ++record) {
    const std::size_t width = random.Below(70) + 1;
    records.push_back(random.FromAlphabet("ACGTNacgtn", random.Below(400) + 1));
    file += ">r" + std::to_string(record) + " description\n";
    for (std::size_t at = 0; at < records.back().size(); at += width) {
      file += records.back().substr(at, width);
      file += lineBreak;
    }
  }
  return {file, records};
}

/// Every range of each record fetched equals the record's bases there.
void ExpectEveryRange(IndexedFile& file, const std::vector<std::string>& records, bool quality) {
  ASSERT_EQ(file.index().entries().size(), records.size());
  for (std::size_t record = 0; record < records.size(); ++record) {
    const FaiEntry& entry = file.index().entries()[record];
    const std::string& bases = records[record];
    ASSERT_EQ(entry.length, bases.size());
    for (std::size_t first = 0; first <= bases.size(); first += 1 + first / 7) {
      for (std::size_t last = first; last <= bases.size(); last += 1 + (last - first) / 5) {
        std::string out = "kept";
        file.Fetch(entry, first, last, quality, out);
        ASSERT_EQ(out, "kept" + bases.substr(first, last - first))
            << entry.name << " " << first << "-" << last;
      }
    }
  }
}

class IndexedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The cache in the test's own folder, so that no index lands in the user's.
    ::setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
  }

  test::TempFolder folder_;
  std::string cache_ = folder_.File("cache");
};

TEST_F(IndexedFileTest, FetchesEveryRangePlainAndBgzip) {
  test::TextGenerator random(5);
  for (const std::string_view lineBreak : {"\n", "\r\n"}) {
    const auto [text, records] = Fasta(random, lineBreak);
    const std::string plain = folder_.File("plain.fa"), packed = folder_.File("packed.fa.gz");
    test::WriteFile(plain, text);
    test::WriteFile(packed, test::BgzfInPieces(text, [&] { return random.Below(200) + 1; }));
    IndexedFile plainFile(plain), packedFile(packed);
    EXPECT_FALSE(plainFile.bgzf());
    EXPECT_TRUE(packedFile.bgzf());
    EXPECT_EQ(packedFile.index().Text(), plainFile.index().Text());
    ExpectEveryRange(plainFile, records, false);
    ExpectEveryRange(packedFile, records, false);
  }
}

TEST_F(IndexedFileTest, FetchesFastqQuality) {
  const std::string path = folder_.File("reads.fq");
  test::WriteFile(path, "@r1\nACGTA\nCG\n+\nABCDE\nFG\n@r2\nTT\n+\nHI\n");
  IndexedFile file(path);
  ExpectEveryRange(file, {"ACGTACG", "TT"}, false);
  ExpectEveryRange(file, {"ABCDEFG", "HI"}, true);
}

TEST_F(IndexedFileTest, LeavesOutBytesThatAreNotBasesAsSamtools) {
  // A line with a blank holds one base less than its bytes suggest: samtools reads on from the
  // first base's offset and keeps the printable bytes, so a fetch may run into the next line.
  const std::string path = folder_.File("blanks.fa");
  test::WriteFile(path, ">a\nACGTA\nAC GT\nTTTTT\nGG\n>b\nCC\n");
  IndexedFile file(path);
  const FaiEntry& a = file.index().entries()[0];
  for (const auto& [first, last, expected] :
       {std::tuple{0, 16, "ACGTAACGTTTTTTGG"}, std::tuple{5, 9, "ACGT"},
        std::tuple{8, 12, "GTTT"}, std::tuple{13, 16, "TTG"}}) {
    std::string out;
    file.Fetch(a, first, last, false, out);
    EXPECT_EQ(out, expected) << first << "-" << last;
  }
}

TEST_F(IndexedFileTest, FetchesARecordWhoseFirstLineHasNoBase) {
  // samtools indexes it with 0 bases a line, and then divides by them; the bases are read on.
  const std::string path = folder_.File("blank.fa");
  test::WriteFile(path, ">a\n  \nAC\nGT\n>b\nTT\n");
  IndexedFile file(path);
  EXPECT_EQ(file.index().Text(), "a\t4\t3\t0\t3\nb\t2\t15\t2\t3\n");
  std::string out;
  file.Fetch(file.index().entries()[0], 1, 4, false, out);
  EXPECT_EQ(out, "CGT");
}

TEST_F(IndexedFileTest, GivesEachRecordsHeaderLine) {
  // Long records far apart, short ones close together, an empty record left out before
  // another, CR LF lines, and the same bytes in bgzip blocks of a few bytes.
  const std::string longBases(200000, 'a');
  const std::string text = ">chr1 Homo sapiens chromosome 1\r\n" + longBases + "\r\n" +
                           ">empty left out\r\n>chr2\r\nACGT\r\n>chr3\tthird\trecord \r\nTT\r\n";
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {0, "chr1 Homo sapiens chromosome 1"}, {1, "chr2"}, {2, "chr3\tthird\trecord "}};
  const std::string plain = folder_.File("headers.fa");
  const std::string packed = folder_.File("headers.fa.gz");
  test::WriteFile(plain, text);
  test::WriteFile(packed, test::BgzfInPieces(text, [] { return std::size_t{7}; }));
  for (const std::string& path : {plain, packed}) {
    IndexedFile file(path);
    std::vector<std::pair<std::size_t, std::string>> lines;
    file.ForEachHeaderLine(
        [&](std::size_t record, std::string_view line) { lines.emplace_back(record, line); });
    EXPECT_EQ(expected, lines) << path;
  }
  // FASTQ: the header after the last quality letter of the read before.
  const std::string reads = folder_.File("reads.fq");
  test::WriteFile(reads, "@r1 pass\nACGT\n+r1 pass\n@@@@\n@r2\nGG\n+\nII\n");
  IndexedFile fastq(reads);
  std::vector<std::string> headers;
  fastq.ForEachHeaderLine([&](std::size_t, std::string_view line) { headers.emplace_back(line); });
  EXPECT_EQ((std::vector<std::string>{"r1 pass", "r2"}), headers);
}

TEST_F(IndexedFileTest, AnIndexBuildTellsItsProgressAndStopsWhenCancelled) {
  const std::string path = folder_.File("progress.fa");
  test::WriteFile(path, ">a\n" + std::string(10 << 20, 'C') + "\n");
  {
    Progress cancelled;
    cancelled.Cancel();
    EXPECT_THROW(IndexedFile(path, &cancelled), WorkCancelled);
    // Nothing was written: the next opening builds the index.
    EXPECT_FALSE(std::filesystem::exists(path + ".fai"));
  }
  Progress progress;
  IndexedFile file(path, &progress);
  EXPECT_TRUE(file.built());
  EXPECT_EQ(progress.Total(), static_cast<Progress::Amount>(std::filesystem::file_size(path)));
  EXPECT_EQ(progress.Done(), progress.Total());
}

TEST_F(IndexedFileTest, WritesTheIndexBesideAndTakesItAgain) {
  const std::string path = folder_.File("g.fa");
  test::WriteFile(path, ">a\nACGT\nAC\n");
  {
    IndexedFile file(path);
    EXPECT_TRUE(file.built());
    EXPECT_EQ(file.indexPath(), path + ".fai");
  }
  EXPECT_EQ(test::ReadFile(path + ".fai"), "a\t6\t3\t4\t5\n");
  IndexedFile again(path);
  EXPECT_FALSE(again.built());
  // Nothing but the file and its index: no temporary file left.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 2u);
}

/// Sets the change time of `path` `seconds` from now.
void Touch(const std::string& path, int seconds) {
  const timespec times[2] = {{std::time(nullptr) + seconds, 0}, {std::time(nullptr) + seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(IndexedFileTest, BuildsAgainAnIndexThatIsStale) {
  const std::string path = folder_.File("g.fa");
  struct Stale {
    const char* what;
    std::string index;  // written beside the file, newer than it unless said
    int indexAge = 0;   // seconds before the file's change
  };
  const Stale cases[] = {
      {"older than the file", "a\t6\t3\t4\t5\n", 100},
      {"made for a shorter file", "a\t2\t3\t2\t3\n", 0},
      {"past the file's end", "a\t60\t3\t4\t5\n", 0},
      {"not after a line break", "a\t6\t2\t4\t5\n", 0},
      {"damaged", "a\t6\tx\t4\t5\n", 0},
      {"empty", "", 0},
  };
  for (const Stale& stale : cases) {
    SCOPED_TRACE(stale.what);
    test::WriteFile(path, ">a\nACGT\nAC\n");
    test::WriteFile(path + ".fai", stale.index);
    Touch(path, -stale.indexAge);
    Touch(path + ".fai", stale.indexAge == 0 ? 0 : -2 * stale.indexAge);
    IndexedFile file(path);
    EXPECT_TRUE(file.built());
    EXPECT_EQ(file.index().Text(), "a\t6\t3\t4\t5\n");
  }
}

TEST_F(IndexedFileTest, BuildsAgainAGziThatIsOlder) {
  const std::string path = folder_.File("g.fa.gz");
  test::WriteFile(path, test::Bgzf({">a\nACGT\n", "AC\n"}));
  { IndexedFile file(path); }
  Touch(path + ".gzi", -100);
  IndexedFile file(path);
  EXPECT_TRUE(file.built());
  std::string out;
  file.Fetch(file.index().entries()[0], 2, 6, false, out);
  EXPECT_EQ(out, "GTAC");
}

TEST_F(IndexedFileTest, PutsTheIndexInTheCacheWhenItCannotBeBeside) {
  // A folder where "g.fa.fai" cannot be written (it is a folder): the cache takes the index.
  const std::string path = folder_.File("g.fa");
  test::WriteFile(path, ">a\nACGT\n");
  std::filesystem::create_directory(path + ".fai");
  {
    IndexedFile file(path);
    EXPECT_TRUE(file.built());
    EXPECT_TRUE(file.warnings().empty());
    EXPECT_EQ(file.indexPath(), IndexPlacesOf(path, ".fai").cached);
    EXPECT_TRUE(file.indexPath().starts_with(cache_ + "/mirelta/"));
  }
  EXPECT_EQ(test::ReadFile(IndexPlacesOf(path, ".fai").cached), "a\t4\t3\t4\t5\n");
  IndexedFile again(path);
  EXPECT_FALSE(again.built());
}

TEST_F(IndexedFileTest, RefusesWhatIsNoRegularFileAtOnce) {
  // A FIFO without a writer would hold an open for ever; a folder and a missing name fail too.
  const std::string fifo = folder_.File("pipe.fa");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const std::string folder = folder_.File("folder.fa");
  std::filesystem::create_directory(folder);
  for (const std::string& path : {fifo, folder, folder_.File("missing.fa")}) {
    try {
      IndexedFile file(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const GenomeError& error) {
      EXPECT_EQ(path, error.file());
    }
  }
}

TEST_F(IndexedFileTest, GoesOnWhenNoIndexCanBeWritten) {
  const std::string path = folder_.File("g.fa");
  test::WriteFile(path, ">a\nACGT\n");
  std::filesystem::create_directory(path + ".fai");
  test::WriteFile(cache_, "a file where the cache folder should be");
  IndexedFile file(path);
  ASSERT_EQ(file.warnings().size(), 1u);
  EXPECT_NE(file.warnings()[0].find("could not be written"), std::string::npos);
  EXPECT_EQ(file.index().entries().size(), 1u);
}

TEST(IndexStore, CacheNamesNeverMeet) {
  const std::string longPath = "/data/" + std::string(400, 'x') + "/genome.fa";
  const std::string names[] = {
      CacheName("/data/a.fa", ".fai"),        CacheName("/data/a_fa", ".fai"),
      CacheName("/data%2Fa.fa", ".fai"),      CacheName("/data/a.fa", ".gzi"),
      CacheName("/data a.fa", ".fai"),        CacheName(longPath, ".fai"),
      CacheName(longPath + "x", ".fai"),      CacheName("/d/" + longPath, ".fai"),
  };
  for (std::size_t one = 0; one < std::size(names); ++one) {
    EXPECT_LE(names[one].size(), 255u - 24u);
    EXPECT_EQ(names[one].find('/'), std::string::npos);
    for (std::size_t other = one + 1; other < std::size(names); ++other) {
      EXPECT_NE(names[one], names[other]);
    }
  }
  EXPECT_EQ(CacheName("/data/a b.fa", ".fai"), "%2Fdata%2Fa%20b.fa.fai");
}

TEST(IndexStore, CacheFolderFollowsXdg) {
  ::setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(CacheFolder(), "/tmp/xdg/mirelta");
  ::setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(CacheFolder(), "/home/u/.cache/mirelta");
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(CacheFolder(), "/home/u/.cache/mirelta");
}

}  // namespace
}  // namespace mirelta::genome
