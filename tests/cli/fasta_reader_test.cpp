// mirelta-seq's reader: FASTA and FASTQ records split and cleaned, also across its blocks and
// gzip members, and the file and the reason named when a file cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/cli_error.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/in_process_support.h"
#include "tests/test_support.h"

namespace mirelta::cli {
namespace {

using namespace std::string_literals;
using test::Gzip;
using test::Output;
using test::ReadBytes;
using test::ReadRecords;
using test::Record;
using test::TempFolder;
using test::WriteFile;

struct ReaderCase {
  const char* name;
  std::string input;
  std::vector<Record> records;
};

class ReaderRecords : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderRecords, SplitsAndCleansRecords) {
  EXPECT_EQ(ReadBytes(GetParam().input), GetParam().records);
  EXPECT_EQ(ReadBytes(Gzip(GetParam().input)), GetParam().records) << "gzip";
  EXPECT_EQ(test::ReferenceRecords(GetParam().input), GetParam().records) << "the literal reading";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ReaderRecords,
    testing::Values(
        ReaderCase{"TwoRecordsLf", ">a one\nACG\nTT\n>b\nGG\n",
                   {{true, ">a one", "ACGTT"}, {true, ">b", "GG"}}},
        ReaderCase{"CrLf", ">a\r\nAC\r\nGT\r\n>b\r\nT\r\n", {{true, ">a", "ACGT"}, {true, ">b", "T"}}},
        ReaderCase{"NoFinalLineBreak", ">a\nAC\nGT", {{true, ">a", "ACGT"}}},
        ReaderCase{"BlanksCutAndRemoved", ">a\n  AC GT \t\r\n\tgtt  \n", {{true, ">a", "ACGTgtt"}}},
        ReaderCase{"TabInsideALineStays", ">a\nA\tC\n", {{true, ">a", "A\tC"}}},
        ReaderCase{"GreaterThanInsideALineIsSequence", ">a\nAC>GT\n>b\nT>\n>c\n",
                   {{true, ">a", "AC>GT"}, {true, ">b", "T>"}, {true, ">c", ""}}},
        ReaderCase{"EmptyLinesAndHeaderOnly", ">a\n\n>b\n\nAC\n\n", {{true, ">a", ""}, {true, ">b", "AC"}}},
        ReaderCase{"PlainText", "ACGT\r\nTT  A\n", {{false, "", "ACGTTTA"}}},
        ReaderCase{"PlainTextKeepsLaterHeaderLines", " >x\nAC\n>b\nGT\n", {{false, "", ">xAC>bGT"}}},
        ReaderCase{"LoneCrEndsALine", ">a\rAC \r GT\n", {{true, ">a", "ACGT"}}},
        ReaderCase{"EmptyInput", "", {}},
        ReaderCase{"OnlyLineBreaks", "\n\r\n", {{false, "", ""}}},
        // A byte-order mark and blank lines before the first header line do not hide it.
        ReaderCase{"ByteOrderMarkAndBlankLinesBeforeTheFirstHeader", "\xEF\xBB\xBF\n \t\r\n>a\nAC\n>b\nG\n",
                   {{true, ">a", "AC"}, {true, ">b", "G"}}},
        ReaderCase{"ByteOrderMarkBeforePlainText", "\xEF\xBB\xBF\nAC\n>b\n", {{false, "", "AC>b"}}},
        ReaderCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF", {{false, "", ""}}},
        ReaderCase{"NotQuiteAByteOrderMark", "\xEF\xBB\t>a\n", {{false, "", "\xEF\xBB\t>a"}}},
        ReaderCase{"BlanksBeforeTheFirstHeaderOnItsLine", "\n  >a\nAC\n", {{false, "", ">aAC"}}},
        ReaderCase{"AtSignInsideFastaLines", ">a\nAC@GT\n", {{true, ">a", "AC@GT"}}},
        ReaderCase{"AtSignLinesInPlainText", "AC\n@GT\n", {{false, "", "AC@GT"}}},
        // FASTQ: four lines a record; the "+" line may repeat the name; a quality may start
        // with "@".
        ReaderCase{"Fastq", "@r1 desc\nACGTN\n+\nIIIII\n@r2\nac gt\n+r2\n@BCD\n",
                   {{true, "@r1 desc", "ACGTN", "IIIII"}, {true, "@r2", "acgt", "@BCD"}}},
        ReaderCase{"FastqCrLfAndBlankLinesBetweenRecords",
                   "\xEF\xBB\xBF\r\n@r1\r\nAC\r\n+\r\n!@\r\n\r\n \n@r2\r\nG\r\n+\r\n~",
                   {{true, "@r1", "AC", "!@"}, {true, "@r2", "G", "~"}}},
        ReaderCase{"FastqEmptyRecord", "@e\n\n+\n\n@f\nA\n+\nI\n", {{true, "@e", "", ""}, {true, "@f", "A", "I"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliReader, LongRecordsAcrossBlocksMatchALiteralReading) {
  // The second alphabet brings header lines at random places and control bytes inside lines.
  for (const char* alphabet : {"ACGTacgtN  ", "ACGTacgtN  >\t"}) {
    SCOPED_TRACE(alphabet);
    test::TextGenerator generator(12);
    std::string input;
    for (const std::size_t length : {std::size_t{3} << 20, std::size_t{5}, std::size_t{0},
                                     std::size_t{1} << 20, std::size_t{70000}}) {
      input += ">r" + std::to_string(input.size()) + "\n";
      std::string sequence = generator.FromAlphabet(alphabet, length);
      // Lines of random widths, some of them megabytes long, with CR LF now and then.
      for (std::size_t at = 0; at < sequence.size();) {
        const std::size_t width = generator.OneIn(50) ? (std::size_t{1} << 20) + 7 : 1 + generator.Below(120);
        input += sequence.substr(at, width) + (generator.OneIn(3) ? "\r\n" : "\n");
        at += width;
      }
    }
    const std::vector<Record> expected = test::ReferenceRecords(input).value();
    EXPECT_TRUE(ReadBytes(input) == expected);
    EXPECT_TRUE(ReadBytes(Gzip(input)) == expected) << "gzip";
    // Several gzip members one after another read as one stream.
    const std::size_t half = input.size() / 2;
    EXPECT_TRUE(ReadBytes(Gzip(input.substr(0, half)) + Gzip(input.substr(half))) == expected);
  }
}

TEST(CliReader, LongFastqAcrossBlocksMatchesALiteralReading) {
  // Records of every size up to megabytes, so that each of their four lines is cut by a block's
  // end somewhere, with CR LF and blank lines now and then.
  test::TextGenerator generator(13);
  std::string input;
  for (int index = 0; input.size() < (std::size_t{5} << 20); ++index) {
    const std::size_t length = generator.OneIn(40) ? generator.Below(std::size_t{3} << 20) : generator.Below(300);
    const char* end = generator.OneIn(3) ? "\r\n" : "\n";
    // (std::string on the left: GCC 12 warns falsely of a literal + a temporary string.)
    input += std::string("@r") + std::to_string(index) + " x" + end + generator.FromAlphabet("ACGTNacgt", length) + end + "+" +
             (generator.OneIn(2) ? std::string("r") + std::to_string(index) : "") + end +
             generator.FromAlphabet("!#5?@IJ~", length) + end + (generator.OneIn(10) ? "\n" : "");
  }
  const std::vector<Record> expected = test::ReferenceRecords(input).value();
  ASSERT_GT(expected.size(), 100u);
  EXPECT_TRUE(ReadBytes(input) == expected);
  EXPECT_TRUE(ReadBytes(Gzip(input)) == expected) << "gzip";
}

TEST(CliReader, FastqRecordInFastaWhereverABlockEnds) {
  // A FASTQ header line found inside the whole lines of a block, at the start of a block, cut
  // by a block's end, or about where the header search moves on to its next 16 KB (counted from
  // the end of the first header line), behind a FASTA header line there or not.
  constexpr std::size_t kBlock = std::size_t{2} << 20;
  constexpr std::size_t kPiece = (std::size_t{16} << 10) + 3;
  for (const std::size_t at : {kBlock - 1000, kBlock, kBlock - 3, kPiece - 1, kPiece, kPiece + 1}) {
    for (const bool fastaBefore : {false, true}) {
      std::string input = ">f\n";
      while (input.size() + 61 <= at) input += std::string(60, 'A') + "\n";
      input += std::string(at - input.size() - 1, 'C') + "\n" + (fastaBefore ? ">g\nT\n" : "") + "@r x\nAC\n+\nII\n";
      input += std::string(kBlock, 'G') + "\n";
      try {
        ReadBytes(input);
        FAIL() << at << ": no error";
      } catch (const CliError& error) {
        EXPECT_EQ(error.what(), "record "s + (fastaBefore ? "3" : "2") + " (r): a FASTQ record in a FASTA file") << at;
      }
    }
  }
}

struct FailureCase {
  const char* name;
  std::string input;
  std::string reason;
};

class ReaderFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailures, NameTheFileAndTheReason) {
  TempFolder folder;
  WriteFile(folder.File("in"), GetParam().input);
  try {
    ReadRecords(folder.File("in"));
    FAIL() << "no error";
  } catch (const CliError& error) {
    EXPECT_EQ(error.name(), folder.File("in"));
    EXPECT_EQ(error.what(), GetParam().reason);
    EXPECT_EQ(error.status(), kFailure);
  }
  if (!GetParam().input.starts_with("\x1f\x8b")) {
    EXPECT_FALSE(test::ReferenceRecords(GetParam().input)) << "the literal reading accepts it";
  }
  // revcomp reads the FASTQ records it can in place: those that fail are read as before.
  try {
    Output({"revcomp"}, GetParam().input);
    FAIL() << "no error from revcomp";
  } catch (const CliError& error) {
    EXPECT_EQ(error.what(), GetParam().reason);
  }
}

std::string DamagedGzip() {
  std::string bytes = Gzip(std::string(5000, 'A') + "CGT\n");
  bytes[bytes.size() - 6] ^= 0x55;  // inside the checksum
  return bytes;
}

const std::string kGzipped = Gzip(">a\nACGTTGCA\n>b\nGGGGGGCCCCC\n");

INSTANTIATE_TEST_SUITE_P(
    Cli, ReaderFailures,
    testing::Values(
        FailureCase{"NulInSequence", ">a\nAC\n>b\nA\0C\n"s, "binary data (a NUL byte in record 2)"},
        FailureCase{"NulInHeader", ">a\nAC\n>b\0\nAC\n"s, "binary data (a NUL byte in record 2)"},
        FailureCase{"NulAtALineEnd", "AC\0\n"s, "binary data (a NUL byte in record 1)"},
        FailureCase{"NulInAQuality", "@r\nAC\n+\nI\0\n"s, "binary data (a NUL byte in record 1)"},
        FailureCase{"NulInAPlusLine", "@r\nAC\n+\0\nII\n"s, "binary data (a NUL byte in record 1)"},
        FailureCase{"FastqQualityShorter", "@r1\nA\n+\nI\n@r2\nAC\n+\nII\n@r3 x\nACGTACGTA\n+\nIIIIIIII\n",
                    "record 3 (r3): quality has 8 letters, sequence 9"},
        FailureCase{"FastqQualityLonger", "@r1\nAC\n+\nIII\n", "record 1 (r1): quality has 3 letters, sequence 2"},
        // From the second record on, revcomp reads the records it can in place.
        FailureCase{"FastqLaterQualityLonger", "@a\nA\n+\nI\n@r\nAC\n+\nIII\n", "record 2 (r): quality has 3 letters, sequence 2"},
        FailureCase{"FastqLaterQualityWithoutItsLineEnd", "@a\nA\n+\nI\n@r\nAC\n+\nI", "record 2 (r): quality has 1 letter, sequence 2"},
        FailureCase{"FastqLaterNulInHeader", "@a\nA\n+\nI\n@r\0\nAC\n+\nII\n"s, "binary data (a NUL byte in record 2)"},
        FailureCase{"FastqLaterNulInPlusLine", "@a\nA\n+\nI\n@r\nAC\n+x\0\nII\n"s, "binary data (a NUL byte in record 2)"},
        FailureCase{"FastqLaterNulInQuality", "@a\nA\n+\nI\n@r\nAC\n+\nI\0\n"s, "binary data (a NUL byte in record 2)"},
        FailureCase{"FastqEndsAfterItsHeader", "@r1\nA\n+\nI\n@r2\n", "record 2 (r2): ends before its sequence line"},
        FailureCase{"FastqEndsAfterItsSequence", "@r1\nAC", "record 1 (r1): ends before its '+' line"},
        FailureCase{"FastqEndsAfterItsPlusLine", "@r1\nAC\n+\n", "record 1 (r1): ends before its quality line"},
        FailureCase{"FastqOfSeveralSequenceLines", "@r1\nAC\nGT\n+\nIIII\n",
                    "record 1 (r1): its third line does not start with '+' (a FASTQ record is four lines)"},
        FailureCase{"FastqOfSeveralQualityLines", "@r1\nAC\n+\nI\nI\n", "record 1 (r1): quality has 1 letter, sequence 2"},
        FailureCase{"FastqLineOutsideARecord", "@r1\nA\n+\nI\nI\n", "record 2: does not start with '@'"},
        FailureCase{"FastaRecordInFastq", "@r1\nA\n+\nI\n>f one\nAC\n", "record 2 (f): a FASTA record in a FASTQ file"},
        FailureCase{"FastqRecordInFasta", ">f\nAC\n@r2 x\nAC\n+\nII\n", "record 2 (r2): a FASTQ record in a FASTA file"},
        FailureCase{"FastqRecordAfterTheFirstFastaLine", ">f\n@r2\nAC\n+\nII\n", "record 2 (r2): a FASTQ record in a FASTA file"},
        FailureCase{"TruncatedGzip", kGzipped.substr(0, kGzipped.size() - 5), "truncated gzip data"},
        FailureCase{"GzipCutInItsHeader", kGzipped.substr(0, 5), "truncated gzip data"},
        FailureCase{"WrongChecksum", DamagedGzip(), "damaged gzip data (wrong checksum)"},
        FailureCase{"BadDeflateData", kGzipped.substr(0, 10) + std::string(30, '\xff'), "damaged gzip data"},
        FailureCase{"GarbageAfterTheMember", kGzipped + "junk", "damaged gzip data (unexpected bytes after the compressed data)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliReader, MissingFileAndFolderFail) {
  TempFolder folder;
  for (const auto& [path, reason] : {std::pair{folder.File("missing.fa"), "No such file or directory"},
                                     std::pair{folder.path().string(), "Is a directory"}}) {
    try {
      ByteSource source(path);
      FAIL() << path;
    } catch (const CliError& error) {
      EXPECT_EQ(error.name(), path);
      EXPECT_STREQ(error.what(), reason);
    }
  }
}

// GenBank and EMBL records come as FASTA records would: ">ID DESCRIPTION" as Biopython writes
// them, and their letters as written; plain or gzip, after blank lines, in blocks of any size.
TEST(CliReader, GenbankAndEmblRecordsAsBiopythonWritesThemAsFasta) {
  const std::string genbank =
      "LOCUS       PUC1                      12 bp    DNA     circular SYN 01-JAN-2020\n"
      "DEFINITION  Cloning vector.\nACCESSION   L09137\nVERSION     L09137.2\n"
      "FEATURES             Location/Qualifiers\n     gene            1..4\n"
      "ORIGIN\n        1 acgtNNNNAC GT\n//\n"
      "LOCUS       TWO                        2 bp    DNA     linear   SYN 01-JAN-2020\nORIGIN\n        1 gg\n//\n";
  const std::vector<Record> expected = {{true, ">L09137.2 Cloning vector", "acgtNNNNACGT"}, {true, ">TWO", "gg"}};
  EXPECT_EQ(test::ReadBytes(genbank), expected);
  EXPECT_EQ(test::ReadBytes("\n \r\n" + genbank), expected) << "after blank lines";
  EXPECT_EQ(test::ReadBytes(Gzip(genbank)), expected) << "gzip";
  const std::string embl = "ID   X56734; SV 1; linear; mRNA; STD; PLN; 4 BP.\nDE   X56734.1 beta\nDE   glucosidase\n"
                           "SQ   Sequence 4 BP;\n     acgt       4\n//\n";
  // A description that starts with the id is the title alone, as SeqIO.write makes it.
  EXPECT_EQ(test::ReadBytes(embl), (std::vector<Record>{{true, ">X56734.1 beta glucosidase", "acgt"}}));
  // A long record across the reader's blocks.
  std::string longRecord = "LOCUS       LONG\nORIGIN\n";
  std::string letters;
  for (std::size_t line = 0; line < 60'000; ++line) {
    longRecord += std::to_string(line * 60 + 1) + " acgtacgtac GTACGTACGT acgtacgtac GTACGTACGT acgtacgtac GTACGTACGT\n";
    letters += "acgtacgtacGTACGTACGTacgtacgtacGTACGTACGTacgtacgtacGTACGTACGT";
  }
  EXPECT_EQ(test::ReadBytes(longRecord + "//\n"), (std::vector<Record>{{true, ">LONG", letters}}));
}

TEST(CliReader, AFirstLineThatOnlyBeginsLikeGenbankIsPlainText) {
  EXPECT_EQ(test::ReadBytes("LOCUSTS\nAC\n"), (std::vector<Record>{{false, "", "LOCUSTSAC"}}));
  EXPECT_EQ(test::ReadBytes("ID  x\n"), (std::vector<Record>{{false, "", "IDx"}}));
}

}  // namespace
}  // namespace mirelta::cli
