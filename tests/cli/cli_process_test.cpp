// The built mirelta-seq as a user runs it: exit statuses and messages, standard input, several
// files, options that write no partial output, FASTQ and BED beside seqkit and bedtools, and
// the progress bar on a terminal. Where -o leads, and a reader that stops early, are in
// output_file_test.cpp.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/progress_bar.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/program_support.h"

namespace mirelta::test {
namespace {

TEST(CliProgram, ErrorsAreOneLineWithTheirStatus) {
  TempFolder folder;
  WriteFile(folder.File("nul.fa"), std::string(">a\nAC\0GT\n", 9));
  const std::string gzip = Gzip(kRecords);
  WriteFile(folder.File("cut.fa.gz"), gzip.substr(0, gzip.size() - 3));
  WriteFile(folder.File("cut.gb"), "LOCUS       X1\nORIGIN\n        1 acgt\n");
  WriteFile(folder.File("contig.gb"), "LOCUS       NT_1                     100 bp    DNA     linear   CON 01-JAN-2000\n"
                                      "CONTIG      join(A1.1:1..100)\n//\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"revcomp", folder.File("missing.fa")}, 1, folder.File("missing.fa") + ": No such file or directory"},
      {{"revcomp", folder.path().string()}, 1, folder.path().string() + ": Is a directory"},
      {{"stats", folder.File("nul.fa")}, 1, folder.File("nul.fa") + ": binary data (a NUL byte in record 1)"},
      {{"revcomp", folder.File("cut.fa.gz")}, 1, folder.File("cut.fa.gz") + ": truncated gzip data"},
      {{"format", folder.File("cut.gb")}, 1,
       folder.File("cut.gb") + ": record 1 (X1), line 3: the file ends inside the sequence, before its '//' line"},
      {{"revcomp", folder.File("contig.gb")}, 1,
       folder.File("contig.gb") + ": record 1 (NT_1): holds no sequence, only its length (100), as a CONTIG or WGS record does"},
      {{"features"}, 1, "standard input: is FASTA, which has no features: features reads GenBank and EMBL files"},
      {{"revcom"}, 2, "revcom: unknown command (see mirelta-seq --help)"},
      {{"revcomp", "--fast"}, 2, "--fast: unknown option (see mirelta-seq --help)"},
      {{"revcomp", "-w", "x"}, 2, "-w: not a number: 'x'"},
      {{"translate", "--frame", "5"}, 2, "--frame: must be 1, 2, 3, -1, -2, -3 or 6: '5'"},
      {{"find", "--degenerate", "GANTZ"}, 2,
       "--degenerate: the PATTERN holds 'Z', which is no IUPAC nucleotide code (A C G T U R Y S W K M B D H V N)"},
      {{"stats", "--both-strands"}, 2, "--both-strands: only for find and orfs"},
      {{"translate", "--bed"}, 2, "--bed: only for find, orfs and features"},
      {{"translate", "--table", "7"}, 2, "--table: no such translation table: '7' (tables: 1-6, 9-16, 21-33)"},
      {{"orfs", "--table=34"}, 2, "--table: no such translation table: '34' (tables: 1-6, 9-16, 21-33)"},
      {{"orfs", "--starts", "all"}, 2, "--starts: must be atg or table: 'all'"},
      {{"orfs", "--min-length", "-1"}, 2, "--min-length: must be 0 or more: '-1'"},
      {{"orfs", "--min-length", "300bp"}, 2, "--min-length: not a number: '300bp'"},
      {{}, 2, "mirelta-seq: no command given (see mirelta-seq --help)"},
      {{"revcomp", "-o", "/proc/mirelta-out.fa"}, 1, "/proc/mirelta-out.fa: No such file or directory"},
  };
  for (const auto& [arguments, status, message] : cases) {
    const Result result = RunProgram(arguments, kRecords);
    EXPECT_EQ(result.status, status) << message;
    EXPECT_EQ(result.err, "mirelta-seq: " + message + "\n");
  }
}

TEST(CliProgram, AnUnknownKernelSettingIsNamedAndChangesNothing) {
  // The child takes this process's environment.
  struct Setting {
    explicit Setting(const char* value) { ::setenv("MIRELTA_SIMD", value, 1); }
    ~Setting() { ::unsetenv("MIRELTA_SIMD"); }
  };
  for (const char* value : {"avx512", "Baseline", "baseline"}) {
    SCOPED_TRACE(value);
    const Setting setting(value);
    const Result result = RunProgram({"revcomp"}, kRecords);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, ">a\nAAACGT\n>b\nGCC\n");
    const bool known = std::string_view(value) == "baseline";
    EXPECT_EQ(result.err.empty(), known) << result.err;
    if (!known) {
      EXPECT_NE(result.err.find(std::string("MIRELTA_SIMD=") + value), std::string::npos);
    }
  }
}

TEST(CliProgram, StandardInputAndSeveralFilesInOrder) {
  TempFolder folder;
  WriteFile(folder.File("one.fa"), ">one\nAAAC\n");
  WriteFile(folder.File("two.fa.gz"), Gzip(">two\r\nGGT\r\n"));
  EXPECT_EQ(RunProgram({"revcomp"}, kRecords).out, ">a\nAAACGT\n>b\nGCC\n");
  EXPECT_EQ(RunProgram({"-s", "revcomp", "-"}, "acgT\n").out, "Acgt\n");
  const Result result = RunProgram({"revcomp", folder.File("one.fa"), "-", folder.File("two.fa.gz")}, "AC\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ">one\nGTTT\nGT\n>two\nACC\n");
  const Result table = RunProgram({"stats", folder.File("one.fa"), folder.File("two.fa.gz")});
  EXPECT_EQ(table.out, "name\tlength\tA\tC\tG\tT\tother\tGC%\none\t4\t3\t1\t0\t0\t0\t25.00\n"
                       "two\t3\t0\t0\t2\t1\t0\t66.67\n");
  EXPECT_EQ(table.err, "");
}

// A usage error makes no output file; a failure in a later file leaves the target as it was,
// after the first file's ORFs on both strands were already on their way.
TEST(CliProgram, OrfsOptionsWriteNoPartialOutput) {
  TempFolder folder;
  WriteFile(folder.File("good.fa"), ">a\nATGAAATAGTCAGGGCAT\n");
  const std::string gzip = Gzip(kRecords);
  WriteFile(folder.File("cut.fa.gz"), gzip.substr(0, gzip.size() - 3));
  const std::string target = folder.File("orfs.tsv");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"orfs", "--min-length", "-1"}, {"translate", "--table", "8"}}) {
    std::vector<std::string> withOutput = arguments;
    withOutput.insert(withOutput.end(), {"-o", target, folder.File("good.fa")});
    EXPECT_EQ(RunProgram(withOutput).status, 2);
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  const Result good = RunProgram({"orfs", "--both-strands", "-o", target, folder.File("good.fa")});
  EXPECT_EQ(good.status, 0);
  const std::string rows = "name\tstart\tend\tstrand\tlength\na\t1\t9\t+\t9\na\t10\t18\t-\t9\n";
  EXPECT_EQ(ReadFile(target), rows);
  const Result failed = RunProgram({"orfs", "--both-strands", "--table", "2", "-o", target,
                                    folder.File("good.fa"), folder.File("cut.fa.gz")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "mirelta-seq: " + folder.File("cut.fa.gz") + ": truncated gzip data\n");
  EXPECT_EQ(ReadFile(target), rows);
  EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"cut.fa.gz", "good.fa", "orfs.tsv"}));
}

TEST(CliProgram, AFastqRecordItCannotReadFailsTheRunAndWritesNothing) {
  TempFolder folder;
  // Enough records before the bad one that several blocks of output are written before it.
  std::string reads;
  for (int index = 0; reads.size() < (std::size_t{6} << 20); ++index) {
    reads += "@r" + std::to_string(index) + "\nACGTACGTAC\n+\nIIIIIIIIII\n";
  }
  WriteFile(folder.File("bad.fq"), "@r1\nAC\n+\nII\n@r2\nA\n+\nI\n@r3 x\nACGTACGTA\n+\nIIIIIIII\n");
  WriteFile(folder.File("late.fq"), reads + "@last\nACGT\n+\nIII\n");
  WriteFile(folder.File("mixed.fa"), ">f\nACGT\n@r2\nAC\n+\nII\n");
  WriteFile(folder.File("out.fq"), "kept\n");
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {folder.File("bad.fq"), "record 3 (r3): quality has 8 letters, sequence 9"},
      {folder.File("late.fq"), "record " + std::to_string(std::count(reads.begin(), reads.end(), '@') + 1) +
                                   " (last): quality has 3 letters, sequence 4"},
      {folder.File("mixed.fa"), "record 2 (r2): a FASTQ record in a FASTA file"},
  };
  for (const auto& [file, message] : cases) {
    for (const std::string& output : {folder.File("out.fq"), folder.File("new.fq")}) {
      const Result result = RunProgram({"revcomp", "-o", output, file});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "mirelta-seq: " + file + ": " + message + "\n");
      EXPECT_EQ(ReadFile(folder.File("out.fq")), "kept\n");
      EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"bad.fq", "late.fq", "mixed.fa", "out.fq"}));
    }
  }
  // Each file has a kind of its own: FASTQ then FASTA is no mixture.
  WriteFile(folder.File("good.fq"), "@q\nAAC\n+\n!#%\n");
  WriteFile(folder.File("good.fa"), kRecords);
  const Result both = RunProgram({"revcomp", folder.File("good.fq"), folder.File("good.fa")});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, "@q\nGTT\n+\n%#!\n>a\nAAACGT\n>b\nGCC\n");
}

TEST(CliProgram, FastqGivesWhatSeqkitGives) {
  if (std::system("command -v seqkit > /dev/null 2>&1") != 0) GTEST_SKIP() << "seqkit is not installed";
  // Reads of several lengths over both cases and N, with and without a description and a name
  // on the "+" line, and an empty one.
  TempFolder folder;
  std::mt19937 random(19);
  std::string reads;
  for (int index = 0; index < 3000; ++index) {
    const std::size_t length = index == 7 ? 0 : 1 + random() % 300;
    std::string bases(length, 'A'), quality(length, 'I');
    for (char& base : bases) base = "ACGTNacgtn"[random() % 10];
    for (char& letter : quality) letter = static_cast<char>('!' + random() % 94);
    // Built piece by piece: GCC 12 warns of an overlap in "literal" + string temporaries.
    const std::string name = std::string("r").append(std::to_string(index));
    reads.append("@").append(name);
    if (index % 3) reads.append(" sample=").append(std::to_string(index % 5));
    reads.append("\n").append(bases).append("\n+");
    if (index % 2) reads.append(name);
    reads.append("\n").append(quality).append("\n");
  }
  WriteFile(folder.File("reads.fq"), reads);
  WriteFile(folder.File("reads.fq.gz"), Gzip(reads));
  // seqkit reads FASTA after a byte-order mark and empty lines too (it refuses a line of blanks
  // there, which mirelta-seq skips as it would cut them from any line).
  WriteFile(folder.File("marked.fa"), "\xEF\xBB\xBF\n\n>a x\nACGTACGT\nAC\n>b\nGG\n");
  const struct {
    std::vector<std::string> ours;
    std::string seqkit;
    std::string file;
  } cases[] = {
      {{"revcomp"}, "seq -t dna -r -p", "reads.fq"},
      {{"reverse"}, "seq -t dna -r", "reads.fq"},
      {{"complement"}, "seq -t dna -p", "reads.fq"},
      {{"upper"}, "seq -u", "reads.fq"},
      {{"lower"}, "seq -l", "reads.fq"},
      {{"rna"}, "seq --dna2rna", "reads.fq"},
      {{"format"}, "seq", "reads.fq"},
      {{"revcomp", "-s"}, "seq -t dna -r -p -s -w 0", "reads.fq"},
      {{"revcomp"}, "seq -t dna -r -p", "reads.fq.gz"},
      {{"format", "-w", "4"}, "seq -w 4", "marked.fa"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE("seqkit " + test.seqkit + " " + test.file);
    std::vector<std::string> arguments = test.ours;
    arguments.push_back(folder.File(test.file));
    const Result ours = RunProgram(arguments);
    ASSERT_EQ(ours.status, 0) << ours.err;
    const std::string command =
        "seqkit " + test.seqkit + " " + folder.File(test.file) + " > " + folder.File("peer") + " 2> /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(ours.out == ReadFile(folder.File("peer"))) << "the outputs differ";
  }
}

/// The rows of a tab-separated text, each split at its tabs.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

TEST(CliProgram, BedLinesGiveBackTheMatchesThroughBedtools) {
  if (std::system("command -v bedtools > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "bedtools is not installed (Debian package bedtools)";
  }
  // Records of bases in both cases, with N now and then, in 60-column lines; descriptions after
  // the names, which the BED lines leave out as bedtools does.
  TempFolder folder;
  std::mt19937 random(23);
  std::string fasta;
  std::vector<std::pair<std::string, std::string>> records;
  for (int index = 0; index < 12; ++index) {
    const std::size_t length = 1 + random() % 20000;
    std::string bases(length, 'A');
    for (char& base : bases) base = "ACGTACGTACGTacgtN"[random() % 17];
    records.emplace_back("chr" + std::to_string(index), bases);
    fasta += ">chr" + std::to_string(index) + " part " + std::to_string(index) + "\n";
    for (std::size_t at = 0; at < length; at += 60) fasta += bases.substr(at, 60) + "\n";
  }
  WriteFile(folder.File("in.fa"), fasta);
  // getfasta -s: the bytes of each BED line's span, reverse-complemented for '-'; -tab: one
  // line each, its name then its bytes.
  auto getfasta = [&](const std::string& bed) {
    WriteFile(folder.File("out.bed"), bed);
    const std::string command = "bedtools getfasta -s -tab -fi " + folder.File("in.fa") + " -bed " +
                                folder.File("out.bed") + " > " + folder.File("got") + " 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> sequences;
    for (const auto& row : Rows(ReadFile(folder.File("got")))) sequences.push_back(row.back());
    return sequences;
  };
  const std::vector<std::vector<std::string>> finds = {
      {"find", "GATC", "--both-strands"},
      {"find", "ACCg", "--both-strands"},
      {"find", "GANTCy", "--both-strands", "--degenerate"},
      {"find", "aag", "--complement"},
  };
  for (std::vector<std::string> arguments : finds) {
    SCOPED_TRACE(arguments[1]);
    arguments.push_back(folder.File("in.fa"));
    const Result table = RunProgram(arguments);
    arguments.push_back("--bed");
    const Result bed = RunProgram(arguments);
    ASSERT_EQ(bed.status, 0) << bed.err;
    std::vector<std::string> matches;
    for (const auto& row : Rows(table.out)) matches.push_back(row.back());
    matches.erase(matches.begin());  // the header line
    ASSERT_GT(matches.size(), 20u);
    EXPECT_TRUE(getfasta(bed.out) == matches) << "bedtools reads other bytes";
  }
  // The ORFs as the table gives them, on the reverse strand read as getfasta -s reads them.
  auto reverseComplement = [](std::string bases) {
    std::reverse(bases.begin(), bases.end());
    for (char& base : bases) {
      const char* const from = "ACGTacgt";
      if (const char* at = std::strchr(from, base); base && at) base = "TGCAtgca"[at - from];
    }
    return bases;
  };
  for (const bool bothStrands : {false, true}) {
    SCOPED_TRACE(bothStrands ? "orfs --both-strands" : "orfs");
    std::vector<std::string> arguments{"orfs", folder.File("in.fa")};
    if (bothStrands) arguments.push_back("--both-strands");
    const Result orfs = RunProgram(arguments);
    arguments.push_back("--bed");
    const Result orfsBed = RunProgram(arguments);
    ASSERT_EQ(orfsBed.status, 0) << orfsBed.err;
    std::vector<std::string> spans;
    bool reverse = false;
    for (const auto& row : Rows(orfs.out)) {
      for (const auto& [name, bases] : records) {
        if (row[0] != name) continue;
        const std::string span = bases.substr(std::stoul(row[1]) - 1, std::stoul(row.back()));
        reverse |= bothStrands && row[3] == "-";
        spans.push_back(bothStrands && row[3] == "-" ? reverseComplement(span) : span);
      }
    }
    ASSERT_GT(spans.size(), 20u);
    EXPECT_EQ(reverse, bothStrands) << "no ORF on the reverse strand";
    EXPECT_TRUE(getfasta(orfsBed.out) == spans) << "bedtools reads other bytes";
  }
}

TEST(CliProgram, BedOfARecordWithoutANameFailsAndWritesNothing) {
  TempFolder folder;
  WriteFile(folder.File("plain.txt"), "ACGATGTAA\n");
  WriteFile(folder.File("unnamed.fa"), ">a\nATGTAA\n>\nATGTAA\n");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"orfs", "--bed", folder.File("plain.txt")},
       folder.File("plain.txt") + ": record 1 has no name, which a BED line needs as its chrom (plain text, or nothing after '>')"},
      {{"find", "--bed", "ATG", folder.File("unnamed.fa")},
       folder.File("unnamed.fa") + ": record 2 has no name, which a BED line needs as its chrom (plain text, or nothing after '>')"},
  };
  for (auto [arguments, message] : cases) {
    arguments.insert(arguments.end(), {"-o", folder.File("out.bed")});
    const Result result = RunProgram(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "mirelta-seq: " + message + "\n");
    EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"plain.txt", "unnamed.fa"})) << "no partial -o file";
  }
  // Without --bed the table takes an empty name, as ever.
  EXPECT_EQ(RunProgram({"orfs", folder.File("plain.txt")}).out, "name\tstart\tend\tlength\n\t4\t9\t6\n");
}

constexpr unsigned short kTerminalColumns = 100;

/// Runs mirelta-seq with `arguments`, standard error on a terminal kTerminalColumns wide or on a
/// pipe. Standard output is a pipe left unread for a while once the output begins: the program
/// waits on it, so the run lasts longer than the bar waits before it first draws (0.2 s),
/// however fast the machine.
Result RunWithOutputHeldUp(const std::vector<std::string>& arguments, bool terminal) {
  int out[2];
  int err[2];  // read end, write end
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  if (terminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = kTerminalColumns;
    EXPECT_EQ(::openpty(&err[0], &err[1], nullptr, nullptr, &size), 0);
    ::fcntl(err[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(err[1], F_SETFD, FD_CLOEXEC);
  } else {
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  const pid_t pid = StartProgram(arguments, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);

  Result result{};
  // False at the end of a stream: end of file from a pipe, EIO from a terminal nobody holds open.
  auto readSome = [](int fd, std::string& into) {
    char bytes[1 << 16];
    const ssize_t count = ::read(fd, bytes, sizeof bytes);
    if (count <= 0) return false;
    into.append(bytes, static_cast<std::size_t>(count));
    return true;
  };
  bool outOpen = readSome(out[0], result.out);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  bool errOpen = true;
  while (outOpen || errOpen) {
    pollfd ends[] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    ::poll(ends, 2, -1);
    if (ends[0].revents) outOpen = readSome(out[0], result.out);
    if (ends[1].revents) errOpen = readSome(err[0], result.err);
  }
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

/// FASTA of exactly `size` bytes that format writes back unchanged: records of 100 lines of 60
/// bases, then one whose header line is as long as the size asks.
std::string FastaOfSize(std::size_t size) {
  std::string record = ">r\n";
  for (int line = 0; line < 100; ++line) record += "ACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGTTGCAACGT\n";
  std::string text;
  text.reserve(size);
  while (text.size() + 2 * record.size() < size) text += record;
  const std::string last = "\nACGT\n";
  text += '>';
  text.append(size - text.size() - last.size(), 'x');
  text += last;
  return text;
}

TEST(CliProgram, ProgressBarOnlyOnATerminalForFilesOverTheThreshold) {
  TempFolder folder;
  const std::string over = FastaOfSize(cli::kProgressFrom + 1);
  const std::string at = FastaOfSize(cli::kProgressFrom);
  WriteFile(folder.File("over.fa"), over);
  WriteFile(folder.File("at.fa"), at);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool terminal;
    const std::string& input;
    bool bar;
  } cases[] = {
      {"a terminal, a file over the threshold", {"format", folder.File("over.fa")}, true, over, true},
      {"-q", {"format", "-q", folder.File("over.fa")}, true, over, false},
      {"standard error not a terminal", {"format", folder.File("over.fa")}, false, over, false},
      {"a file at the threshold", {"format", folder.File("at.fa")}, true, at, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Result result = RunWithOutputHeldUp(test.arguments, test.terminal);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out == test.input) << "the output differs from the input";
    if (!test.bar) {
      EXPECT_EQ(result.err, "");
      continue;
    }
    // Each drawing goes back to the start of the line and clears what is left of it; the last
    // one leaves the line empty.
    ASSERT_TRUE(result.err.starts_with('\r')) << result.err;
    std::vector<std::string> drawings;
    for (std::size_t at = 1, next; at <= result.err.size(); at = next + 1) {
      next = std::min(result.err.find('\r', at), result.err.size());
      drawings.push_back(result.err.substr(at, next - at));
    }
    EXPECT_EQ(drawings.back(), "\033[K") << "the bar is wiped at the end";
    drawings.pop_back();
    ASSERT_FALSE(drawings.empty());
    for (const std::string& drawing : drawings) {
      ASSERT_TRUE(drawing.ends_with("\033[K")) << drawing;
      const std::string line = drawing.substr(0, drawing.size() - 3);
      EXPECT_EQ(line.size(), kTerminalColumns - 1u) << "as wide as the terminal leaves: " << line;
      EXPECT_NE(line.find("over.fa ["), std::string::npos) << line;
      EXPECT_NE(line.find(" / 52.4 MB"), std::string::npos) << "the file's size: " << line;
    }
  }
}

// What a GenBank record leaves out or cannot read is a warning that names the file, the record
// and the line, and the run goes on, as Biopython warns and reads on.
TEST(CliProgram, GenbankWarningsNameFileRecordAndLine) {
  TempFolder folder;
  const std::string file = folder.File("warned.gb");
  WriteFile(file, "LOCUS       X1                         8 bp    DNA     linear   SYN 01-JAN-2020\n"
                  "FEATURES             Location/Qualifiers\n"
                  "     misc_feature    -2..5\n"
                  "     gene\n"
                  "     gene            J00194.1:1..5\n"
                  "     gene            2..4\n"
                  "ORIGIN\n        1 acgtacgt\n//\n");
  const std::string where = "mirelta-seq: " + file + ": record 1 (X1), line ";
  const std::string readerWarnings = where + "3: warning: the location '-2..5': a negative position; the misc_feature "
                                     "feature has no location\n" + where + "4: warning: the feature line '     gene' "
                                     "has no location; the feature is left out\n";
  const Result table = RunProgram({"features", file});
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.out, "record\ttype\tstart\tend\tstrand\tlocation\tname\n"
                       "X1\tmisc_feature\t.\t.\t.\t-2..5\t\n"
                       "X1\tgene\t.\t.\t.\tJ00194.1:1..5\t\n"
                       "X1\tgene\t2\t4\t+\t2..4\t\n");
  EXPECT_EQ(table.err, readerWarnings);
  const Result bed = RunProgram({"features", "--bed", file});
  EXPECT_EQ(bed.out, "X1\t1\t4\tgene\t0\t+\t1\t4\t0\t1\t3\t0\n");
  EXPECT_EQ(bed.err, readerWarnings + where + "5: warning: the gene feature at J00194.1:1..5 lies in other "
                                              "records only; it has no BED line\n");
  EXPECT_EQ(RunProgram({"records", file}).err, readerWarnings);
  // The commands that read the letters alone do not warn of features.
  EXPECT_EQ(RunProgram({"format", file}).err, "");
}

TEST(CliProgram, HelpAndVersion) {
  const Result help = RunProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: mirelta-seq COMMAND", 0), 0u);
  for (const char* option : {"--frame", "--table", "--starts", "--min-length", "--both-strands"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const Result version = RunProgram({"--version"});
  EXPECT_EQ(version.out, std::string("mirelta-seq ") + MIRELTA_VERSION + "\n");
}

}  // namespace
}  // namespace mirelta::test
