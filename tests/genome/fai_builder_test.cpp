// The .fai index built from a file's bytes: samtools' answers for the shapes its rules care
// about (found with samtools faidx and fqidx 1.16), fed whole, a byte at a time and in random
// pieces, since the builder keeps a line's state across the blocks it is fed.
#include "genome/fai_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "genome/genome_error.h"
#include "tests/test_support.h"

namespace mirelta::genome {
namespace {

// Feeds small and very large files to a FaiBuilder in pieces and compares the .fai text, the error
// or the warnings that come out. Data takes one path: Feed for each piece in file order, then
// Finish once, then Text on the index it returns. Expected text comes from two sources, a table of
// hand-written cases and LiteralIndex, a slow second reading of the rules run on generated files.
// IndexInPieces drives the builder for both; the last three tests call it directly, because they
// look at the error, the warnings or offsets beyond 31 bits.
struct IndexCase {
  const char* what;
  std::string_view file;
  std::string_view index;  // the .fai samtools writes; empty: samtools fails
};

// Index columns are name, bases, offset of the first base, bases per line and bytes per line with
// the line break. In the first case 'a' starts at 3 and its lines take 6 + 6 + 3 bytes, so the
// 13-byte header of 'b' starts at 18 and its bases at 31. FASTQ rows add the offset of the
// quality: for "@r1 desc" 9 + 5 + 2 = 16.
constexpr IndexCase kIndexCases[] = {
    {"uneven records", ">a\nACGTA\nCGTAC\nGG\n>b desc here\nAC\n>c\tx\nACGT\nAC\n",
     "a\t12\t3\t5\t6\nb\t2\t31\t2\t3\nc\t6\t39\t4\t5\n"},
    {"lower case and N runs", ">a\nacgtnnnn\nNNNNac\n", "a\t14\t3\t8\t9\n"},
    {"names with colons", ">chr1:10-20\nACGT\n>chr1\nGGGG\n",
     "chr1:10-20\t4\t12\t4\t5\nchr1\t4\t23\t4\t5\n"},
    {"name after blanks, ended by any space", "> a\nACGT\n>b\vc\nAC\n",
     "a\t4\t4\t4\t5\nb\t2\t14\t2\t3\n"},
    {"empty name", ">\nACGT\n>b\nAC\n", "\t4\t2\t4\t5\nb\t2\t10\t2\t3\n"},
    {"no final line break", ">a\nACGTA\nCG", "a\t7\t3\t5\t6\n"},
    {"a last line counts a line break it lacks", ">a\nACGT\nACGTA", ""},
    {"CR LF", ">a\r\nACGTA\r\nCGTAC\r\nGG\r\n>b\r\nAA\r\n", "a\t12\t4\t5\t7\nb\t2\t26\t2\t4\n"},
    {"a CR LF line after a LF one", ">a\nACGTA\r\nACGTA\nAC\n", ""},
    {"empty records left out", ">a\n>b\nACGT\n>c\n\n>d\nAC\n", "b\t4\t6\t4\t5\nd\t2\t18\t2\t3\n"},
    {"an empty last record", ">a\nACGT\n>b\n", ""},
    {"an empty last record without a line break", ">a\nACGT\n>b", ""},
    {"a record of blanks is a record", ">a\nAC\n>c\n  \n>d\nAC\n",
     "a\t2\t3\t2\t3\nc\t0\t9\t0\t3\nd\t2\t15\t2\t3\n"},
    {"a lone CR line is a line", ">a\n\r\n>b\nAC\n", "a\t0\t3\t0\t2\nb\t2\t8\t2\t3\n"},
    {"duplicate names: the first kept", ">a\nACGT\n>a\nGGGG\n", "a\t4\t3\t4\t5\n"},
    {"a line longer than the first", ">a\nACG\nACGTA\nAC\n", ""},
    {"a line after a shorter one", ">a\nACGTA\nACG\nAC\n", ""},
    {"a blank line inside", ">a\nACGTA\n\nACG\n", ""},
    {"a blank first line", ">a\n\nACGT\n", ""},
    {"blank and CR lines after a record", ">a\nACGT\nA\n\n\r\n\n>b\nAC\n",
     "a\t5\t3\t4\t5\nb\t2\t17\t2\t3\n"},
    {"a CR with more after a blank line", ">a\nACGT\n\n\rA\n>b\nAC\n", ""},
    {"blanks after a shorter line", ">a\nACGT\nA\n  \n>b\nAC\n", ""},
    {"blank and CR lines first", "\n\r\n>a\nACGT\n", "a\t4\t6\t4\t5\n"},
    {"a blank first", " \n>a\nACGT\n", ""},
    {"no header", "ACGT\n>a\nAC\n", ""},
    {"empty", "", ""},
    {"bases are printable bytes", ">a\nAC GT\nAC\x80\x01T\nA\n", "a\t8\t3\t4\t6\n"},
    {"same bytes, fewer bases", ">a\nACGTA\nAC GT\nACGTA\nA\n", "a\t15\t3\t5\t6\n"},
    {"'>' inside a line", ">a\nAC>GT\nA\n", "a\t6\t3\t5\t6\n"},
    {"'@' starts no FASTA record", ">a\nACGT\n@b\nAC\n", ""},
    {"fastq", "@r1 desc\nACGT\n+\nIIII\n@r2\nACGTAC\n+r2\nIIIIII\n",
     "r1\t4\t9\t4\t5\t16\nr2\t6\t25\t6\t7\t36\n"},
    {"fastq wrapped", "@r1\nACGT\nAC\n+\nIIII\nII\n@r2\nAC\n+\nII\n",
     "r1\t6\t4\t4\t5\t14\nr2\t2\t26\t2\t3\t31\n"},
    {"fastq CR LF, no final line break", "@r1\r\nACGT\r\n+\r\nIIII",
     "r1\t4\t5\t4\t6\t14\n"},
    {"fastq quality too short", "@r1\nACGT\n+\nIII\n@r2\nAC\n+\nII\n", ""},
    {"fastq quality too long", "@r1\nACGT\n+\nIIIII\n", ""},
    {"fastq quality wrapped unlike the sequence", "@r\nACGT\nACGT\n+\nIII\nIIIII\n", ""},
    {"fastq quality lines as wide as the sequence's",
     "@r\nAC GT\nAC GT\n+\nIIIII\nIII\n", "r\t8\t3\t4\t6\t17\n"},
    {"fastq quality that starts with '@'", "@r\nACGT\n+\n@III\n@s\nAC\n+\nII\n",
     "r\t4\t3\t4\t5\t10\ns\t2\t18\t2\t3\t23\n"},
    {"fastq lines without letters after a quality", "@r\nAC\n+\nII\n \n\r\n@s\nA\n+\nI\n",
     "r\t2\t3\t2\t3\t8\ns\t1\t18\t1\t2\t22\n"},
    {"fastq a letter after a complete quality", "@r\nAC\n+\nII\nI\n", ""},
    {"fastq blank line, then a blank", "@r\nAC\n+\nII\n\n\tx\n@s\nA\n+\nI\n", ""},
    {"fastq '>' record", "@r\nAC\n+\nII\n\n>s\nA\n+\nI\n", ""},
    {"fastq empty read", "@r\n+\n@s\nAC\n+\nII\n", ""},
    {"fastq blank line in the sequence", "@r\nACGT\n\n+\nIIII\n", ""},
    {"fastq no '+' after a shorter line", "@r\nACGT\nAC\nA\n+\nIIIIIII\n", ""},
    {"fastq no quality", "@r\nACGT\n+\n", ""},
    {"fastq duplicate", "@r1\nAC\n+\nII\n@r1\nGG\n+\nII\n", "r1\t2\t4\t2\t3\t9\n"},
};

/// The index of `file` fed in pieces of the sizes `next` gives; empty when it fails.
template <class Sizes>
std::string IndexInPieces(std::string_view file, Sizes next) {
  FaiBuilder builder("test.fa");
  try {
    while (!file.empty()) {
      // A size beyond what is left is cut to the rest, so one large answer feeds the file whole. A
      // size of 0 would take nothing off the file and the loop would not end, hence the + 1 in the
      // callers.
      const std::size_t size = std::min(file.size(), next());
      builder.Feed(file.substr(0, size));
      file.remove_prefix(size);
    }
    // Finish belongs inside the try: a last record without bases, for one, shows only once the
    // input has ended.
    return builder.Finish().Text();
  } catch (const GenomeError&) {
    // A failure and an index without entries both come out as "", so a case that expects "" does
    // not tell which of the two happened.
    return "";
  }
}

TEST(FaiBuilder, GivesSamtoolsIndexWhateverThePieces) {
  test::TextGenerator random(7);
  for (const IndexCase& test : kIndexCases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(IndexInPieces(test.file, [&] { return test.file.size() + 1; }), test.index);
    // One byte at a time puts a piece boundary at every position, between CR and LF and inside
    // names too.
    EXPECT_EQ(IndexInPieces(test.file, [] { return std::size_t{1}; }), test.index);
    for (int round = 0; round < 20; ++round) {
      EXPECT_EQ(IndexInPieces(test.file, [&] { return random.Below(9) + 1; }), test.index);
    }
  }
}

/// A FASTA file of long records in full lines, from which the whole-line steps are taken.
std::string LinedRecords(test::TextGenerator& random, std::string_view lineBreak) {
  std::string file;
  for (int record = 0; record < 5; ++record) {
    // Headers end in LF even when the sequence lines end in CR LF. The " x" checks that the name
    // stops at the blank.
    file += ">r" + std::to_string(record) + " x\n";
    const std::size_t width = random.Below(80) + 1;
    const std::size_t length = random.Below(5000) + 1;
    const std::string bases = random.FromAlphabet("ACGTNacgtn", length);
    // The last line holds what is left, such as 80, 80 and 40 bases for 200 at width 80, and still
    // gets its line break, which LiteralIndex relies on.
    for (std::size_t at = 0; at < length; at += width) {
      file += bases.substr(at, width);
      file += lineBreak;
    }
  }
  return file;
}

/// The index by a literal reading of the rules, for files of full lines.
std::string LiteralIndex(std::string_view file) {
  std::string index;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t headerEnd = file.find('\n', at);
    // Here `at` stands on the '>' of a header, so the name runs from the next byte to the first
    // blank or line break.
    const std::string name(file.substr(at + 1, file.find_first_of(" \n", at) - at - 1));
    const std::size_t offset = headerEnd + 1;
    std::size_t length = 0, bases = 0, width = 0;
    at = offset;
    while (at < file.size() && file[at] != '>') {
      // Every line must end in LF: without one, find gives npos and `at` would wrap round to 0.
      const std::size_t end = file.find('\n', at);
      const std::string_view line = file.substr(at, end - at);
      std::size_t count = 0;
      // Only printable bytes count as bases, which leaves out the CR that stays at the end of
      // `line` in a CR LF file.
      for (const char byte : line) count += byte > ' ' && byte < 127 ? 1 : 0;
      // Width 0 marks the record's first line, since any line sets it to at least 1. For
      // "ACGT\r\n" this gives 4 bases and a width of 5 + 1 = 6.
      if (width == 0) {
        bases = count;
        width = line.size() + 1;
      }
      length += count;
      at = end + 1;
    }
    index += name + "\t" + std::to_string(length) + "\t" + std::to_string(offset) + "\t" +
             std::to_string(bases) + "\t" + std::to_string(width) + "\n";
  }
  return index;
}

TEST(FaiBuilder, StepsOverFullLinesAcrossPieces) {
  test::TextGenerator random(11);
  for (const std::string_view lineBreak : {"\n", "\r\n"}) {
    for (int round = 0; round < 20; ++round) {
      const std::string file = LinedRecords(random, lineBreak);
      const std::string expected = LiteralIndex(file);
      EXPECT_EQ(IndexInPieces(file, [&] { return file.size(); }), expected);
      // Lines here have at most 82 bytes, so a piece of up to 300 can begin inside a line, hold
      // several full ones and end inside another.
      EXPECT_EQ(IndexInPieces(file, [&] { return random.Below(300) + 1; }), expected);
    }
  }
}

TEST(FaiBuilder, NamesTheLineAndRecordOfAFault) {
  FaiBuilder builder("genome.fa");
  try {
    builder.Feed(">a\nACGT\n>chr2 x\nACG\nACGTA\n");
    builder.Finish();
    // Reached only if neither call throws; the test leaves open which of the two reports the
    // fault.
    FAIL() << "no error";
  } catch (const GenomeError& error) {
    EXPECT_EQ(error.file(), "genome.fa");
    EXPECT_EQ(std::string(error.what()),
              "line 5, record 'chr2': a line of 6 bytes in a record whose first line has 4 "
              "(line breaks included)");
  }
}

TEST(FaiBuilder, WarnsOfTheRecordsItLeavesOut) {
  FaiBuilder builder("genome.fa");
  // The third header's name ends at the blank, so "a x" repeats 'a', and its GG must not reach the
  // index.
  builder.Feed(">a\nAC\n>b\nAC\n>a x\nGG\n");
  EXPECT_EQ(builder.Finish().Text(), "a\t2\t3\t2\t3\nb\t2\t9\t2\t3\n");
  ASSERT_EQ(builder.warnings().size(), 1u);
  EXPECT_EQ(builder.warnings()[0], "line 5: a second record named 'a' is left out");
}

TEST(FaiBuilder, CountsPastTwoToTheThirtyOne) {
  // 2^31 + 60 bases and more in 61-byte lines, fed a block of lines at a time: the offsets of
  // the record after it and the lengths must not wrap at 32 bits.
  std::string block;
  for (int line = 0; line < 16384; ++line) block += std::string(60, "ACGT"[line % 4]) + "\n";
  // 2^31 / 983040 is 2184 rounded down, so 2185 blocks give 2147942400 bases, just past the signed
  // 32-bit range. The 64-bit 1 keeps the shift and the products below from overflowing int.
  const std::uint64_t blocks = ((std::uint64_t{1} << 31) / (16384 * 60)) + 1;
  FaiBuilder builder("huge.fa");
  builder.Feed(">huge\n");
  // The same block of about 1 MB is fed again and again, so the 2 GB file is never held in memory.
  for (std::uint64_t count = 0; count < blocks; ++count) builder.Feed(block);
  builder.Feed(">next\nAC\n");
  const FaiIndex index = builder.Finish();
  const std::uint64_t length = blocks * 16384 * 60;
  ASSERT_GT(length, std::uint64_t{1} << 31);
  // Both sixes are header lengths, ">huge" and ">next" with their line breaks; between them lie
  // the blocks at 61 bytes a line, not 60.
  EXPECT_EQ(index.Text(), "huge\t" + std::to_string(length) + "\t6\t60\t61\nnext\t2\t" +
                              std::to_string(6 + blocks * 16384 * 61 + 6) + "\t2\t3\n");
}

}  // namespace
}  // namespace mirelta::genome
