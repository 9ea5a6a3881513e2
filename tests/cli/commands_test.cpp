// mirelta-seq's commands inside the process: each command's output against the sequence
// functions, per record and wrapped, over FASTA and FASTQ, and the find, ORF and stats walks
// over records longer than the pieces they are read in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sequence/genetic_code.h"
#include "sequence/sequence.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/in_process_support.h"
#include "tests/test_support.h"

namespace mirelta::cli {
namespace {

using namespace std::string_literals;
using test::Gzip;
using test::Output;
using test::Record;

const std::string kTwoRecords = ">first one\nATGGCC ATTgta\r\nAUGNNrykTAA\n>second\nccatgaaatagg\n";
const std::string kFirst = "ATGGCCATTgtaAUGNNrykTAA";
const std::string kSecond = "ccatgaaatagg";

std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += width) out += text.substr(at, width) + "\n";
  return out;
}

std::string ReverseComplement(const std::string& text) {
  return ComplementSequence(ReverseSequence(text));
}

std::string Translation(const std::string& text, int frame, int table = 1) {
  std::string result;
  TranslateFrame(frame < 0 ? ReverseComplement(text) : text, frame < 0 ? -frame : frame,
                 *FindGeneticCode(table), result);
  return result;
}

struct SequenceCommandCase {
  const char* name;  // what ctest and --gtest_filter call the case
  std::vector<std::string> arguments;
  std::string (*function)(const std::string&);
};

class SequenceCommands : public testing::TestWithParam<SequenceCommandCase> {};

TEST_P(SequenceCommands, WriteTheFunctionsResultPerRecord) {
  const auto& [name, arguments, function] = GetParam();
  const std::string first = function(kFirst), second = function(kSecond);
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = arguments;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  EXPECT_EQ(Output(arguments, kTwoRecords),
            ">first one\n" + Wrapped(first, 60) + ">second\n" + Wrapped(second, 60));
  EXPECT_EQ(Output(with({"-w", "5"}), kTwoRecords),
            ">first one\n" + Wrapped(first, 5) + ">second\n" + Wrapped(second, 5));
  EXPECT_EQ(Output(with({"-w0"}), kTwoRecords), ">first one\n" + first + "\n>second\n" + second + "\n");
  EXPECT_EQ(Output(with({"-s", "-w", "5"}), kTwoRecords), first + "\n" + second + "\n");
  // Plain text has no header line to keep.
  EXPECT_EQ(Output(with({"-w", "4"}), "ATGGCC ATTgta\r\nAUGNNrykTAA\n"), Wrapped(function(kFirst), 4));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, SequenceCommands,
    testing::Values(
        SequenceCommandCase{"Format", {"format"}, [](const std::string& s) { return s; }},
        SequenceCommandCase{"Rna", {"rna"}, [](const std::string& s) { return ConvertToRna(s); }},
        SequenceCommandCase{"Dna", {"dna"}, [](const std::string& s) { return ConvertToDna(s); }},
        SequenceCommandCase{"Upper", {"upper"}, [](const std::string& s) { return ConvertToUpper(s); }},
        SequenceCommandCase{"Lower", {"lower"}, [](const std::string& s) { return ConvertToLower(s); }},
        SequenceCommandCase{"Reverse", {"reverse"}, [](const std::string& s) { return ReverseSequence(s); }},
        SequenceCommandCase{"Complement", {"complement"}, [](const std::string& s) { return ComplementSequence(s); }},
        SequenceCommandCase{"Revcomp", {"revcomp"}, [](const std::string& s) { return ReverseComplement(s); }},
        SequenceCommandCase{"Translate", {"translate"}, [](const std::string& s) { return Translation(s, 1); }},
        SequenceCommandCase{"TranslateFrame2", {"translate", "--frame", "2"}, [](const std::string& s) { return Translation(s, 2); }},
        SequenceCommandCase{"TranslateFrame3", {"translate", "--frame=3"}, [](const std::string& s) { return Translation(s, 3); }},
        SequenceCommandCase{"TranslateFrameMinus1", {"translate", "--frame", "-1"}, [](const std::string& s) { return Translation(s, -1); }},
        SequenceCommandCase{"TranslateFrameMinus2", {"translate", "--frame", "-2"}, [](const std::string& s) { return Translation(s, -2); }},
        SequenceCommandCase{"TranslateFrameMinus3", {"translate", "--frame", "-3"}, [](const std::string& s) { return Translation(s, -3); }},
        SequenceCommandCase{"TranslateTable2", {"translate", "--table", "2"}, [](const std::string& s) { return Translation(s, 1, 2); }},
        SequenceCommandCase{"TranslateTable11FrameMinus2", {"translate", "--table=11", "--frame", "-2"}, [](const std::string& s) { return Translation(s, -2, 11); }},
        SequenceCommandCase{"TranslateFrame3Table33", {"translate", "--frame", "3", "--table", "33"}, [](const std::string& s) { return Translation(s, 3, 33); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliCommands, SixFramesAreSixRecordsInOrder) {
  std::string expected;
  for (const auto& [header, sequence] : {std::pair{std::string(">first one"), kFirst},
                                                std::pair{std::string(">second"), kSecond}}) {
    for (int frame : {1, 2, 3, -1, -2, -3}) {
      expected += header + " frame=" + std::to_string(frame) + "\n" + Translation(sequence, frame) + "\n";
    }
  }
  EXPECT_EQ(Output({"translate", "--frame", "6", "-w", "0"}, kTwoRecords), expected);
  EXPECT_EQ(Output({"translate", "--frame", "6"}, "ATGAAA\n"),
            ">frame=1\nMK\n>frame=2\n*X\n>frame=3\nEX\n>frame=-1\nFH\n>frame=-2\nFX\n>frame=-3\nSX\n");
}

TEST(CliCommands, LongResultsWrapTheSameAcrossTheirPieces) {
  test::TextGenerator generator(8);
  const std::string sequence = generator.FromAlphabet("ACGTacgtN", 1'000'003);
  const std::string input = ">long\n" + Wrapped(sequence, 80) + ">short\nACG\n";
  const std::string revcomp = ReverseComplement(sequence);
  for (const std::size_t width : {std::size_t{7}, std::size_t{61}, std::size_t{131072}}) {
    EXPECT_EQ(Output({"revcomp", "-w", std::to_string(width)}, input),
              ">long\n" + Wrapped(revcomp, width) + ">short\nCGT\n") << width;
  }
  EXPECT_EQ(Output({"revcomp", "-w", "0"}, input), ">long\n" + revcomp + "\n>short\nCGT\n");
  EXPECT_EQ(Output({"translate", "--frame", "-2", "-s"}, input),
            Translation(sequence, -2) + "\n" + Translation("ACG", -2) + "\n");
}

TEST(CliCommands, EmptyRecordsKeepTheirHeaderLines) {
  EXPECT_EQ(Output({"revcomp"}, ">a\n>b\nAC\n"), ">a\n>b\nGT\n");
  EXPECT_EQ(Output({"revcomp", "-s"}, ">a\n>b\nAC\n"), "\nGT\n");
  EXPECT_EQ(Output({"revcomp"}, ""), "");
}

TEST(CliCommands, FastqStaysFastqWhereEachLetterStaysOneLetter) {
  const std::string input = "@r1 desc\nATGGCC Nryku\n+r1\n!#%&()*+,-.\n\n@r2\n\n+\n\n@r3\r\nccatgaaatagg\r\n+\r\nABCDEFGHIJKL\r\n";
  const std::vector<std::pair<std::string, std::string>> records = {
      {"@r1 desc", "ATGGCCNryku"}, {"@r2", ""}, {"@r3", "ccatgaaatagg"}};
  const std::vector<std::string> qualities = {"!#%&()*+,-.", "", "ABCDEFGHIJKL"};
  const struct {
    const char* command;
    std::string (*function)(const std::string&);
    bool reversed;  // whether the quality follows its letters backwards
  } cases[] = {
      {"format", [](const std::string& s) { return s; }, false},
      {"rna", [](const std::string& s) { return ConvertToRna(s); }, false},
      {"dna", [](const std::string& s) { return ConvertToDna(s); }, false},
      {"upper", [](const std::string& s) { return ConvertToUpper(s); }, false},
      {"lower", [](const std::string& s) { return ConvertToLower(s); }, false},
      {"complement", [](const std::string& s) { return ComplementSequence(s); }, false},
      {"reverse", [](const std::string& s) { return ReverseSequence(s); }, true},
      {"revcomp", [](const std::string& s) { return ReverseComplement(s); }, true},
  };
  for (const auto& test : cases) {
    std::string expected, sequences;
    for (std::size_t index = 0; index < records.size(); ++index) {
      const std::string result = test.function(records[index].second);
      const std::string& quality = qualities[index];
      expected += records[index].first + "\n" + result + "\n+\n" +
                  (test.reversed ? std::string(quality.rbegin(), quality.rend()) : quality) + "\n";
      sequences += result + "\n";
    }
    // -w wraps FASTA only: a FASTQ record keeps one line for its letters, as its quality does.
    EXPECT_EQ(Output({test.command, "-w", "4"}, input), expected) << test.command;
    EXPECT_EQ(Output({test.command, "-s"}, input), sequences) << test.command;
  }
}

/// What a letter-for-letter command writes for FASTQ records: `function` of each sequence, the
/// quality reversed with it when `reversed`; the sequences alone for -s.
std::string FastqResult(const std::vector<Record>& records, std::string (*function)(const std::string&),
                        bool reversed, bool sequencesOnly) {
  std::string out;
  for (const Record& record : records) {
    const std::string& quality = *record.quality;
    if (!sequencesOnly) out += record.header + "\n";
    out += function(record.sequence) + "\n";
    if (!sequencesOnly) out += "+\n" + (reversed ? std::string(quality.rbegin(), quality.rend()) : quality) + "\n";
  }
  return out;
}

TEST(CliCommands, FastqReadInPlaceOrCopiedGivesTheSameBytes) {
  // Most records are read where the reader's block holds them; those cut by a block's end,
  // longer than a block, with CR LF, blanks at a line's ends, blank lines before them or a named
  // "+" line are read as ever. Both kinds alternate here, with empty and megabyte reads.
  test::TextGenerator generator(19);
  std::string input;
  for (int index = 0; input.size() < (std::size_t{10} << 20); ++index) {
    const std::size_t length = index == 7000 ? std::size_t{3} << 20  // longer than a block
                               : index == 9000 ? std::size_t{1} << 20
                               : generator.OneIn(20) ? 0
                                                     : 100 + generator.Below(200);
    auto end = [&] { return generator.OneIn(30) ? "\r\n" : "\n"; };  // any line may end in CR LF
    std::string sequence = generator.FromAlphabet("ACGTNacgtu", length);
    if (generator.OneIn(30)) sequence = "\t" + sequence + " ";  // cut by the cleanup
    input += "@r" + std::to_string(index) + " pos=" + std::to_string(length) + end() + sequence + end() + "+" +
             (generator.OneIn(30) ? "r" + std::to_string(index) : "") + end() +
             generator.FromAlphabet("!#5?@IJ~", length) + end() + (generator.OneIn(30) ? "\n" : "");
  }
  const std::vector<Record> records = test::ReferenceRecords(input).value();
  ASSERT_GT(records.size(), 9000u);
  const struct {
    const char* command;
    std::string (*function)(const std::string&);
    bool reversed;
  } cases[] = {
      {"format", [](const std::string& s) { return s; }, false},
      {"upper", [](const std::string& s) { return ConvertToUpper(s); }, false},
      {"complement", [](const std::string& s) { return ComplementSequence(s); }, false},
      {"reverse", [](const std::string& s) { return ReverseSequence(s); }, true},
      {"revcomp", [](const std::string& s) { return ReverseComplement(s); }, true},
  };
  for (const auto& test : cases) {
    EXPECT_TRUE(Output({test.command}, input) == FastqResult(records, test.function, test.reversed, false))
        << test.command;
  }
  // stats reads them the same two ways; its GC% as printf rounds it.
  std::string rows = "name\tlength\tA\tC\tG\tT\tother\tGC%\n";
  for (const Record& record : records) {
    const BaseCounts counts = CountBases(record.sequence);
    const std::size_t length = record.sequence.size();
    char gc[16];
    std::snprintf(gc, sizeof gc, "%.2f",
                  length == 0 ? 0.0 : 100.0 * static_cast<double>(counts.g + counts.c) / static_cast<double>(length));
    rows += record.header.substr(1, record.header.find(' ') - 1) + "\t" + std::to_string(length);
    for (const std::size_t value : {counts.a, counts.c, counts.g, counts.t, counts.other}) {
      rows += '\t';
      rows += std::to_string(value);
    }
    rows += "\t" + std::string(gc) + "\n";
  }
  EXPECT_TRUE(Output({"stats"}, input) == rows) << "stats";
  const std::string revcomp = FastqResult(records, cases[4].function, true, false);
  EXPECT_TRUE(Output({"revcomp"}, Gzip(input)) == revcomp) << "gzip";
  EXPECT_TRUE(Output({"revcomp", "-s"}, input) == FastqResult(records, cases[4].function, true, true)) << "-s";
}

TEST(CliCommands, FastqRecordWhereverABlockEnds) {
  // A short record after a long one, moved byte by byte across the end of the first 2 MB block,
  // so that each of its lines is cut there, or ends just before or after it.
  constexpr std::size_t kBlock = std::size_t{2} << 20;
  const std::string last = "@s x\nACGTN\n+\n!IJ5#\n@t\nGG\n+\nII\n";
  const std::size_t length = (kBlock - 60) / 2;
  for (std::size_t shift = 0; shift <= 64; ++shift) {
    // The long record ends 50 bytes before the block's end, plus `shift`.
    const std::string input = "@long" + std::string(shift, 'x') + "\n" + std::string(length, 'C') + "\n+\n" +
                              std::string(length, 'I') + "\n" + last;
    const std::vector<Record> records = test::ReferenceRecords(input).value();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(Output({"revcomp"}, input) == FastqResult(records, ReverseComplement, true, false)) << shift;
  }
}

TEST(CliCommands, FastqTranslatesToFastaAndFeedsTheTables) {
  const std::string input = "@r1 desc\nATGGCCTAA\n+\nIIIIIIIII\n@r2\nccatgaaatagg\n+\nABCDEFGHIJKL\n";
  EXPECT_EQ(Output({"translate"}, input), ">r1 desc\nMA*\n>r2\nP*NR\n");
  EXPECT_EQ(Output({"translate", "--frame", "6", "-w", "2"}, "@r\nATGAAA\n+\nIIIIII\n"),
            ">r frame=1\nMK\n>r frame=2\n*X\n>r frame=3\nEX\n>r frame=-1\nFH\n>r frame=-2\nFX\n>r frame=-3\nSX\n");
  EXPECT_EQ(Output({"find", "ccat"}, input), "name\tstart\tend\tmatch\nr2\t1\t4\tccat\n");
  EXPECT_EQ(Output({"orfs"}, input), "name\tstart\tend\tlength\nr1\t1\t9\t9\nr2\t3\t11\t9\n");
  // The quality letters count for nothing.
  EXPECT_EQ(Output({"stats"}, input), "name\tlength\tA\tC\tG\tT\tother\tGC%\n"
                                      "r1\t9\t3\t2\t2\t2\t0\t44.44\nr2\t12\t5\t2\t3\t2\t0\t41.67\n");
}

struct TableCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string output;
};

class TableCommands : public testing::TestWithParam<TableCase> {};

TEST_P(TableCommands, WriteRowsUnderOneHeaderLine) {
  EXPECT_EQ(Output(GetParam().arguments, GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TableCommands,
    testing::Values(
        // Find String, then Find Next from just after each match: matches never overlap.
        TableCase{"FindResumesAfterTheMatch", {"find", "AA"}, ">r1 x\nAAAA\nA\n",
                  "name\tstart\tend\tmatch\nr1\t1\t2\tAA\nr1\t3\t4\tAA\n"},
        TableCase{"FindIgnoresCaseAndShowsTheText", {"find", "ta"}, ">a\nGATTACA\n>b\ntAtA\n",
                  "name\tstart\tend\tmatch\na\t4\t5\tTA\nb\t1\t2\ttA\nb\t3\t4\ttA\n"},
        TableCase{"FindComplementIsNotReversed", {"find", "TTT", "--complement"}, ">a\nCCATGAAATAGG\n",
                  "name\tstart\tend\tmatch\na\t6\t8\tAAA\n"},
        TableCase{"FindComplementKeepsOtherLetters", {"find", "--complement", "TGCAN"}, "ACGTNACGT\n",
                  "name\tstart\tend\tmatch\n\t1\t5\tACGTN\n"},
        TableCase{"FindAcrossTheJoinedLines", {"find", "GTAC"}, ">a\nACGT\nACGT\n",
                  "name\tstart\tend\tmatch\na\t3\t6\tGTAC\n"},
        TableCase{"FindNothing", {"find", "ACGT"}, ">a\nAC\n>b\n", "name\tstart\tend\tmatch\n"},
        // The other strand: where the reverse complement matches, read on its own strand; rows
        // by start, '+' first.
        TableCase{"FindBothStrandsByStart", {"find", "AAC", "--both-strands"}, ">a\nGTTAACgtt\n>b\n",
                  "name\tstart\tend\tstrand\tmatch\na\t1\t3\t-\tAAC\na\t4\t6\t+\tAAC\na\t7\t9\t-\taac\n"},
        // A palindrome matches on both strands, as seqkit locate reports it; the '-' match is
        // the reverse complement of the bytes, case and all.
        TableCase{"FindBothStrandsPalindrome", {"find", "gaattc", "--both-strands"}, ">a\ncGAAttcc\n",
                  "name\tstart\tend\tstrand\tmatch\na\t2\t7\t+\tGAAttc\na\t2\t7\t-\tgaaTTC\n"},
        // Each strand walks along the record on its own, from just after its previous match.
        TableCase{"FindBothStrandsEachWalkResumesAfterItsMatch", {"find", "--both-strands", "AAA"},
                  ">a\nAAAATTTTT\n",
                  "name\tstart\tend\tstrand\tmatch\na\t1\t3\t+\tAAA\na\t5\t7\t-\tAAA\n"},
        // IUPAC codes: U is T, and a sequence N is no known base, so no code matches it.
        TableCase{"FindDegenerate", {"find", "--degenerate", "ryN"}, ">a\nACGTNAUA\n",
                  "name\tstart\tend\tmatch\na\t1\t3\tACG\na\t6\t8\tAUA\n"},
        // The complement of a code is the code of the complementary bases: R to Y.
        TableCase{"FindDegenerateComplement", {"find", "--degenerate", "--complement", "R"}, "AGCT\n",
                  "name\tstart\tend\tmatch\n\t3\t3\tC\n\t4\t4\tT\n"},
        TableCase{"FindDegenerateBothStrands", {"find", "--degenerate", "--both-strands", "GGN"}, ">a\nTCCA\n",
                  "name\tstart\tend\tstrand\tmatch\na\t1\t3\t-\tGGA\n"},
        // --complement first makes the pattern its complement; the strands are searched for that.
        TableCase{"FindBothStrandsOfTheComplement", {"find", "TTG", "--complement", "--both-strands"},
                  ">a\nAACGTT\n", "name\tstart\tend\tstrand\tmatch\na\t1\t3\t+\tAAC\na\t4\t6\t-\tAAC\n"},
        // BED6 in place of the table: no header line, 0-based starts, the pattern as the name,
        // the strand of each match.
        TableCase{"FindBed", {"find", "AAC", "--both-strands", "--bed"}, ">a x\nGTTAACgtt\n>b\nAAC\n",
                  "a\t0\t3\tAAC\t0\t-\na\t3\t6\tAAC\t0\t+\na\t6\t9\tAAC\t0\t-\nb\t0\t3\tAAC\t0\t+\n"},
        TableCase{"FindBedNamesThePatternAsGiven", {"find", "--bed", "--complement", "--degenerate", "tTr"},
                  ">a\nAAYAAT\n", "a\t3\t6\ttTr\t0\t+\n"},
        // ORFs are numbered from 1 in each record.
        TableCase{"OrfsBed", {"orfs", "--bed"}, ">a\nATGATGTAATAG\n>b\nCCATGTGAA\n",
                  "a\t0\t9\torf_1\t0\t+\na\t3\t9\torf_2\t0\t+\nb\t2\t8\torf_1\t0\t+\n"},
        TableCase{"OrfsBedOfNothing", {"orfs", "--bed"}, "", ""},
        // Find ORF, then Next ORF one past the last start codon: nested ORFs are found too.
        TableCase{"OrfsNested", {"orfs"}, ">a\nATGATGTAATAG\n",
                  "name\tstart\tend\tlength\na\t1\t9\t9\na\t4\t9\t6\n"},
        TableCase{"OrfsInTurn", {"orfs"}, ">a\nATGTAGATGAAATGA\n>b\natgcatgtaa\n",
                  "name\tstart\tend\tlength\na\t1\t6\t6\na\t7\t15\t9\nb\t5\t10\t6\n"},
        TableCase{"OrfsNeedT", {"orfs"}, ">a\nAUGAAAUAG\n", "name\tstart\tend\tlength\n"},
        // Table 2 reads TGA as W and ends at AGA; the start stays ATG unless the table's are asked for.
        TableCase{"OrfsByTable", {"orfs", "--table", "2"}, ">a\nATGTGAAAAAGATAG\n",
                  "name\tstart\tend\tlength\na\t1\t12\t12\n"},
        TableCase{"OrfsStartAtATGByDefault", {"orfs", "--table", "11"}, ">a\nGTGAAATAA\n", "name\tstart\tend\tlength\n"},
        TableCase{"OrfsStartAtTheTablesStarts", {"orfs", "--table", "11", "--starts", "table"}, ">a\nGTGAAATAA\n",
                  "name\tstart\tend\tlength\na\t1\t9\t9\n"},
        TableCase{"OrfsStandardStartsAreTTGCTGATG", {"orfs", "--starts=table"}, ">a\nTTGCTGATGTAG\n",
                  "name\tstart\tend\tlength\na\t1\t12\t12\na\t4\t12\t9\na\t7\t12\t6\n"},
        // The length counts the stop codon; a shorter ORF is walked over, the nested one after it still found.
        TableCase{"OrfsMinLength", {"orfs", "--min-length", "9"}, ">a\nATGATGTAATAG\n>b\nATGAAAAAATAA\n",
                  "name\tstart\tend\tlength\na\t1\t9\t9\nb\t1\t12\t12\n"},
        TableCase{"OrfsMinLengthPastEvery", {"orfs", "--min-length=13"}, ">a\nATGATGTAATAG\n", "name\tstart\tend\tlength\n"},
        // The reverse complement ATGCCCTGA lies at 10-18; its rows follow the forward strand's.
        TableCase{"OrfsBothStrands", {"orfs", "--both-strands"}, ">a\nATGAAATAGTCAGGGCAT\n>b\nTTACAA\n",
                  "name\tstart\tend\tstrand\tlength\na\t1\t9\t+\t9\na\t10\t18\t-\t9\n"},
        TableCase{"OrfsBothStrandsNested", {"orfs", "--both-strands"}, ">a\nCTATTACATCAT\n",
                  "name\tstart\tend\tstrand\tlength\na\t4\t12\t-\t9\na\t4\t9\t-\t6\n"},
        TableCase{"OrfsBothStrandsOfNothing", {"orfs", "--both-strands"}, "", "name\tstart\tend\tstrand\tlength\n"},
        TableCase{"Stats", {"stats"}, ">a b\nACGTacgtNN\n>b\n\nGGCC UU\n>c\n",
                  "name\tlength\tA\tC\tG\tT\tother\tGC%\n"
                  "a\t10\t2\t2\t2\t2\t2\t40.00\nb\t6\t0\t2\t2\t0\t2\t66.67\nc\t0\t0\t0\t0\t0\t0\t0.00\n"},
        TableCase{"StatsOfPlainText", {"stats"}, "gc\n", "name\tlength\tA\tC\tG\tT\tother\tGC%\n\t2\t0\t1\t1\t0\t0\t100.00\n"},
        TableCase{"EmptyInputGivesTheHeaderLine", {"orfs"}, "", "name\tstart\tend\tlength\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliCommands, FindAndOrfsWalkLikeTheWindowOnLongTexts) {
  test::TextGenerator generator(5);
  const std::string text = generator.FromAlphabet("ACGTacgt", 200000);
  std::string expectedFind = "name\tstart\tend\tmatch\n";
  for (auto match = FindPattern(text, "GATc", 1); match; match = FindPattern(text, "GATc", *match + 4)) {
    expectedFind += "r\t" + std::to_string(*match) + "\t" + std::to_string(*match + 3) + "\t" +
                    text.substr(*match - 1, 4) + "\n";
  }
  std::string expectedOrfs = "name\tstart\tend\tlength\n";
  for (std::size_t from = 1;;) {
    const OrfResult result = FindOrf(text, from);
    if (!result.orf) break;
    expectedOrfs += "r\t" + std::to_string(result.orf->start) + "\t" +
                    std::to_string(result.orf->start + result.orf->length - 1) + "\t" +
                    std::to_string(result.orf->length) + "\n";
    from = *result.lastStart + 1;
  }
  const std::string input = ">r\n" + Wrapped(text, 61);
  EXPECT_EQ(Output({"find", "GATc"}, input), expectedFind);
  EXPECT_EQ(Output({"orfs"}, input), expectedOrfs);
}

/// The rows of find over `text` in a record named `name`: each strand's walk by FindPattern,
/// the '-' one for the reverse complement, merged by start.
std::string FindRows(const std::string& name, const std::string& text, const std::string& pattern,
                     bool bothStrands, bool degenerate = false) {
  using Search = std::optional<std::size_t> (*)(std::string_view, std::string_view, std::size_t);
  const Search find = degenerate ? Search(FindDegeneratePattern) : Search(FindPattern);
  struct Row {
    std::size_t start;
    char strand;
    std::string match;
  };
  std::vector<Row> rows;
  const std::size_t length = pattern.size();
  for (auto match = find(text, pattern, 1); match; match = find(text, pattern, *match + length)) {
    rows.push_back({*match, '+', text.substr(*match - 1, length)});
  }
  if (bothStrands) {
    const std::string other = degenerate ? ComplementDegenerate(ReverseSequence(pattern)) : ReverseComplement(pattern);
    for (auto match = find(text, other, 1); match; match = find(text, other, *match + length)) {
      rows.push_back({*match, '-', ReverseComplement(text.substr(*match - 1, length))});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.start < b.start; });
  std::string out;
  for (const Row& row : rows) {
    out += name + "\t" + std::to_string(row.start) + "\t" + std::to_string(row.start + length - 1) + "\t" +
           (bothStrands ? std::string(1, row.strand) + "\t" : "") + row.match + "\n";
  }
  return out;
}

// The walk on each strand by FindOrf with the table's codons, the reverse complement's ORFs in
// forward coordinates, and the length filter, over a record longer than the pieces of the
// reverse complement that the walk makes (1 MB from where a scan starts). The reverse strand
// opens with an ORF whose stop codon starts 1 MB in, where the first piece's codons end (of C
// and T inside: no other start codon, from each of which the walk would scan to its end).
TEST(CliCommands, OrfsOnBothStrandsByATableWalkEachStrand) {
  test::TextGenerator generator(19);
  const std::size_t piece = std::size_t{1} << 20;
  const std::string longOrf = "CATG" + generator.FromAlphabet("CT", piece - 4) + "TAA";
  const std::string text = generator.FromAlphabet("ACGTacgtN", 900000) + ReverseComplement(longOrf);
  const GeneticCode& code = *FindGeneticCode(11);
  const OrfCodons codons{StartCodons(code), StopCodons(code)};
  std::string expected = "name\tstart\tend\tstrand\tlength\n";
  std::size_t rows = 0;
  for (const char strand : {'+', '-'}) {
    const std::string walked = strand == '+' ? text : ReverseComplement(text);
    for (std::size_t from = 1;;) {
      const OrfResult result = FindOrf(walked, from, codons);
      if (!result.orf) break;
      from = *result.lastStart + 1;
      if (result.orf->length < 60) continue;
      std::size_t first = result.orf->start, last = first + result.orf->length - 1;
      if (strand == '-') std::tie(first, last) = std::pair(text.size() + 1 - last, text.size() + 1 - first);
      expected += "r\t" + std::to_string(first) + "\t" + std::to_string(last) + "\t" + strand +
                  "\t" + std::to_string(result.orf->length) + "\n";
      ++rows;
    }
  }
  ASSERT_GT(rows, 100u);
  const std::string output = Output(
      {"orfs", "--table", "11", "--starts", "table", "--both-strands", "--min-length", "60"},
      ">r\n" + Wrapped(text, 70));
  // The first difference only: a diff of the whole tables would take too long.
  const auto [ours, theirs] = std::ranges::mismatch(output, expected);
  const auto at = static_cast<std::size_t>(ours - output.begin());
  EXPECT_TRUE(ours == output.end() && theirs == expected.end())
      << "from byte " << at << ": " << output.substr(at, 80) << " against "
      << expected.substr(at, 80);
}

TEST(CliCommands, FindInRecordsLongerThanThePiecesTheyAreSearchedIn) {
  // A long record is searched piece by piece as it is read: matches across the pieces' seams,
  // and each walk's steps after its matches, have to come out as over the whole text, the two
  // strands' rows in order across the seams too.
  test::TextGenerator generator(9);
  struct Case {
    std::string text;
    std::string pattern;
    std::size_t width;  // 0: the record is one line
    bool degenerate = false;
  };
  const std::vector<Case> cases = {{generator.FromAlphabet("ACGTacgt", 3500000), "GATc", 61},
                                   {generator.FromAlphabet("ACGTacgt", 3500000), "GAtTC", 61},
                                   {generator.FromAlphabet("ACGTNacgt", 3500000), "GANTCw", 61, true},
                                   {std::string(2500001, 'A'), "AAA", 60},
                                   {std::string(2500001, 'A'), "AAAAAAA", 59},
                                   {std::string(2500002, 'a'), "AAAAAAA", 0},
                                   {std::string(2500002, 'a'), "NNNNNNR", 0, true},
                                   {"GATCAAA", "AAA", 60}};
  for (const Case& c : cases) {
    for (const bool bothStrands : {false, true}) {
      std::string expected = bothStrands ? "name\tstart\tend\tstrand\tmatch\n" : "name\tstart\tend\tmatch\n";
      expected += FindRows("r", c.text, c.pattern, bothStrands, c.degenerate);
      // A short record after the long one starts its own walks from 1.
      const std::string shortText = c.degenerate ? "AAGATTCAA" : c.pattern;
      const std::string input =
          ">r\n" + (c.width ? Wrapped(c.text, c.width) : c.text + "\n") + ">s\n" + shortText + "\n";
      expected += FindRows("s", shortText, c.pattern, bothStrands, c.degenerate);
      std::vector<std::string> arguments = {"find", c.pattern};
      if (bothStrands) arguments.push_back("--both-strands");
      if (c.degenerate) arguments.push_back("--degenerate");
      EXPECT_TRUE(Output(arguments, input) == expected)
          << c.pattern << " in lines of " << c.width << (bothStrands ? ", both strands" : "");
    }
  }
}

TEST(CliCommands, StatsOfRecordsLongerThanThePiecesTheyAreCountedIn) {
  // A long record is counted piece by piece as it is read; the counts start again at each record.
  // Lines that hold only bytes above 32, blanks and line breaks are counted without being kept;
  // the fourth record mixes them with lines that keep a tab inside, which are kept and counted
  // with the rest of the record.
  test::TextGenerator generator(8);
  std::vector<std::string> texts = {generator.FromAlphabet("ACGTacgtNU", 3500000),
                                    generator.FromAlphabet("ACGT", 2500000), "GC", ""};
  std::string mixedLines;
  for (int line = 0; line < 60000; ++line) {
    const std::string bases = generator.FromAlphabet("ACGTN", 60);
    if (line % 7 == 3) {
      mixedLines += bases.substr(0, 20) + "\t" + bases.substr(20) + "\n";
      texts[3] += bases.substr(0, 20) + "\t" + bases.substr(20);
    } else {
      mixedLines.append(" ").append(bases, 0, 30).append(" ").append(bases, 30).append(line % 2 ? "\r\n" : "\n");
      texts[3] += bases;
    }
  }
  std::string input;
  std::string expected = "name\tlength\tA\tC\tG\tT\tother\tGC%\n";
  for (std::size_t index = 0; index < texts.size(); ++index) {
    const std::string& text = texts[index];
    // The second record is one line of megabytes, which reaches the pieces' size in one step.
    input += ">r" + std::to_string(index) + "\n" +
             (index == 3 ? mixedLines : index == 1 ? text + "\n" : Wrapped(text, 60));
    const BaseCounts counts = CountBases(text);
    char gc[16];
    std::snprintf(gc, sizeof gc, "%.2f", 100.0 * static_cast<double>(counts.g + counts.c) /
                                            static_cast<double>(text.size()));
    // Appended piece by piece: GCC 12 warns of an overlap in "literal" + string temporaries.
    expected.append("r").append(std::to_string(index)).append("\t").append(std::to_string(text.size()));
    for (const std::size_t value : {counts.a, counts.c, counts.g, counts.t, counts.other}) {
      expected.append("\t").append(std::to_string(value));
    }
    expected.append("\t").append(gc).append("\n");
  }
  EXPECT_EQ(Output({"stats"}, input), expected);
}

}  // namespace
}  // namespace mirelta::cli
