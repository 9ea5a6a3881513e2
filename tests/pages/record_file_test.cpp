// A file of records as Open Record reads it: the list with descriptions, the faults of regions
// as the dialog shows them, the bases of a region with where they lie, and files it refuses.
#include "pages/record_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/cli/cli_test_support.h"

namespace mirelta {
namespace {

// Each test writes its files into a temporary folder of its own, opens one by path and shown name,
// and asks it for records and regions. Check answers with a fault as text, empty when the region
// can be read; Read returns the letters with their origin, or throws for the same faults. The
// FASTA file written in SetUp serves the tests that do not write their own.
class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CACHE_HOME", folder_.File("cache").c_str(), 1);
    // The bases of chr1 lie on lines of 10 and 4, so regions of it can cross a line break. The
    // third name holds a colon, which region text must not take for the start of a range.
    test::WriteFile(path_, ">chr1 Homo sapiens chromosome 1\nACGTacgtNN\nGGCC\n"
                           ">chr2\nTTTT\n>HLA-A*01:01 HLA:HLA00001 3503 bp\nCAT\n");
  }

  // Declared before path_, whose initialiser calls it: members are built in the order of their
  // declaration.
  test::TempFolder folder_;
  std::string path_ = folder_.File("genome.fa");
};

TEST_F(RecordFileTest, ListsTheRecordsWithTheirDescriptions) {
  const std::unique_ptr<RecordFile> file = RecordFile::Open(path_, "genome.fa");
  RecordList& records = file->Records();
  ASSERT_EQ(3u, records.Count());
  EXPECT_EQ("chr1", records.Name(0));
  // 10 and 4 bases; the line break between them is not counted.
  EXPECT_EQ(14, records.Length(0));
  EXPECT_EQ("Homo sapiens chromosome 1", records.Description(0));
  // Nothing follows the name in this header, so the description is empty.
  EXPECT_EQ("", records.Description(1));
  EXPECT_EQ("HLA-A*01:01", records.Name(2));
  EXPECT_EQ("HLA:HLA00001 3503 bp", records.Description(2));
}

TEST_F(RecordFileTest, ReadsARecordOrARegionAsItStands) {
  const std::unique_ptr<RecordFile> file = RecordFile::Open(path_, "genome.fa");
  struct Case {
    const char* region;
    const char* letters;
    std::int64_t first;
    std::int64_t last;
  };
  // The letters keep their case and their Ns, and first and last count from 1 with both ends
  // included. "chr1:12-100" gives bases 12 to 14, and its origin tells the cut end, not the 100
  // asked for.
  const Case cases[] = {
      {"chr1", "ACGTacgtNNGGCC", 1, 14},
      {"chr1:5-8", "acgt", 5, 8},
      {"chr1:1,0", "NGGCC", 10, 14},  // "1,0" is 10, to the end
      {"chr1:12-100", "GCC", 12, 14},  // past the end: cut there
      {"chr2:4", "T", 4, 4},
      {"HLA-A*01:01", "CAT", 1, 3},
      {"{HLA-A*01:01}:2-3", "AT", 2, 3},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.region);
    EXPECT_EQ("", file->Check(testCase.region));
    const RecordFile::Bases bases = file->Read(testCase.region);
    EXPECT_EQ(testCase.letters, bases.Letters());
    EXPECT_EQ("genome.fa", bases.origin.file);
    EXPECT_EQ(testCase.first, bases.origin.first);
    EXPECT_EQ(testCase.last, bases.origin.last);
  }
  EXPECT_EQ("chr1:5-8", RegionText(file->Read("chr1:5-8").origin));
}

TEST_F(RecordFileTest, TellsTheFaultOfARegion) {
  const std::unique_ptr<RecordFile> file = RecordFile::Open(path_, "genome.fa");
  // The faults come from different places: a name not in the list, text that does not parse, and
  // bounds that parse but do not fit the record, such as a start of 15 in 14 bases.
  const std::pair<const char*, const char*> cases[] = {
      {"chrZ", "No record of genome.fa is named 'chrZ'."},
      {"chr1:8-5", "The region 'chr1:8-5' cannot be read: its start is after its end."},
      {"chr1:15", "The region 'chr1:15' starts after the end of chr1, which has 14 bases."},
      {"chr1:0-5", "The region 'chr1:0-5' starts at 0: positions count from 1."},
  };
  for (const auto& [region, fault] : cases) {
    EXPECT_EQ(fault, file->Check(region)) << region;
    EXPECT_THROW(file->Read(region), RecordFileError) << region;
  }
}

TEST_F(RecordFileTest, ARegionReadIsCancelledFromItsProgress) {
  // Replaces the file from SetUp before it is opened. The single line holds 40 << 20 = 41,943,040
  // bases, the end asked for below.
  test::WriteFile(path_, ">big\n" + std::string(40 << 20, 'G') + "\n");
  const std::unique_ptr<RecordFile> file = RecordFile::Open(path_, "genome.fa");
  Progress cancelled;
  // Cancelled before the read begins, so the read has to notice it by itself. The file is then
  // read again with a fresh Progress, so a cancelled read must leave it usable.
  cancelled.Cancel();
  EXPECT_THROW(file->Read("big", &cancelled), WorkCancelled);
  Progress progress;
  EXPECT_EQ(std::size_t{40} << 20, file->Read("big:1-41943040", &progress).Letters().size());
  EXPECT_EQ(progress.Total(), progress.Done());
}

TEST_F(RecordFileTest, AFileItCannotReadIsNamedWithItsFault) {
  // The first declares 8 bases and holds 4; the last has a short line in the middle of a record.
  // The second is given its length of 10 because the literal holds zero bytes, at which a plain C
  // string would end.
  const std::pair<std::string, std::string> files[] = {
      {"LOCUS       X 8 bp    DNA\nORIGIN\n        1 acgt\n//\n", "short.gb"},
      {std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "xx", "plain.fa.gz"},
      {">a\nACGT\nAC\nACGT\n", "uneven.fa"},
  };
  for (const auto& [bytes, name] : files) {
    const std::string path = folder_.File(name);
    test::WriteFile(path, bytes);
    try {
      RecordFile::Open(path, name);
      ADD_FAILURE() << name << " was read";
    } catch (const RecordFileError& error) {
      // A find result of 0 means that the message begins with the file's name.
      EXPECT_EQ(0u, std::string(error.what()).find(name)) << error.what();
    }
  }
}

TEST_F(RecordFileTest, ReadsGenBankAndEmblRecordsByTheirIds) {
  // The same 40 bases in both formats, so one set of expectations serves both. The name expected
  // is the accession with its version, which the EMBL text gives in two parts, "PX000001" and "SV
  // 1".
  const std::pair<const char*, std::string> files[] = {
      {"plasmid.gb",
       "LOCUS       PEX1                      40 bp    DNA     circular SYN 18-DEC-2026\n"
       "DEFINITION  Example plasmid pEX1.\nACCESSION   PX000001\nVERSION     PX000001.1\n"
       "FEATURES             Location/Qualifiers\n"
       "     CDS             join(3..8,12..20)\n                     /gene=\"exA\"\n"
       "ORIGIN\n        1 ccatgaaata gatgaaatag ttaaccctta gggtttaacc\n//\n"},
      {"plasmid.embl",
       "ID   PX000001; SV 1; circular; genomic DNA; STD; SYN; 40 BP.\nXX\nAC   PX000001;\nXX\n"
       "DE   Example plasmid pEX1\nXX\nFH   Key             Location/Qualifiers\nFH\n"
       "FT   CDS             join(3..8,12..20)\nXX\n"
       "SQ   Sequence 40 BP; 10 A; 10 C; 10 G; 10 T; 0 other;\n"
       "     ccatgaaata gatgaaatag ttaaccctta gggtttaacc        40\n//\n"},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    const std::string path = folder_.File(name);
    test::WriteFile(path, text);
    const std::unique_ptr<RecordFile> file = RecordFile::Open(path, name);
    ASSERT_EQ(1u, file->Records().Count());
    EXPECT_EQ("PX000001.1", file->Records().Name(0));
    EXPECT_EQ(40, file->Records().Length(0));
    // The full stop that ends the GenBank definition is not part of the description.
    EXPECT_EQ("Example plasmid pEX1", file->Records().Description(0));
    EXPECT_EQ("", file->Check("PX000001.1:3-8"));
    const RecordFile::Bases bases = file->Read("PX000001.1:3-8");
    EXPECT_EQ("atgaaa", bases.Letters());
    EXPECT_EQ("PX000001.1:3-8", RegionText(bases.origin));
    // The blocks of ten are joined, without their blanks and position numbers.
    EXPECT_EQ("ccatgaaatagatgaaatagttaacccttagggtttaacc", file->Read("PX000001.1").Letters());
    // The LOCUS name does not find the record; only the versioned accession is listed.
    EXPECT_EQ("No record of " + std::string(name) + " is named 'PEX1'.", file->Check("PEX1"));
  }
}

}  // namespace
}  // namespace mirelta
