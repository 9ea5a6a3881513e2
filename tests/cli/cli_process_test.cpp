// The built mirelta-seq as a user runs it: exit statuses and messages, standard input, several
// files, -o leaving nothing half-written, a reader that stops early, and the progress bar on a
// terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

extern char** environ;

namespace mirelta::test {
namespace {

struct Result {
  int status;  // the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

/// Starts mirelta-seq with `arguments`, its files and signals set by `actions` and `attributes`;
/// 0 when it could not start.
pid_t StartProgram(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions,
                   const posix_spawnattr_t* attributes = nullptr) {
  std::vector<std::string> all{MIRELTA_SEQ};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, MIRELTA_SEQ, actions, attributes, argv.data(), environ), 0);
  return pid;
}

/// Runs mirelta-seq with `arguments` and `input` on standard input; standard output goes to
/// `outputPath` when given (then `out` stays empty).
Result RunProgram(const std::vector<std::string>& arguments, std::string_view input = "",
                  const std::string& outputPath = "") {
  TempFolder io;
  WriteFile(io.File("in"), input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, io.File("in").c_str(), O_RDONLY, 0);
  const std::string output = outputPath.empty() ? io.File("out") : outputPath;
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, io.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
  const pid_t pid = StartProgram(arguments, &actions);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(io.File("out")),
          ReadFile(io.File("err"))};
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kRecords = ">a\nACGT\nTT\n>b\nGGC\n";

TEST(CliProgram, ErrorsAreOneLineWithTheirStatus) {
  TempFolder folder;
  WriteFile(folder.File("nul.fa"), std::string(">a\nAC\0GT\n", 9));
  const std::string gzip = Gzip(kRecords);
  WriteFile(folder.File("cut.fa.gz"), gzip.substr(0, gzip.size() - 3));
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"revcomp", folder.File("missing.fa")}, 1, folder.File("missing.fa") + ": No such file or directory"},
      {{"revcomp", folder.path().string()}, 1, folder.path().string() + ": Is a directory"},
      {{"stats", folder.File("nul.fa")}, 1, folder.File("nul.fa") + ": binary data (a NUL byte in record 1)"},
      {{"revcomp", folder.File("cut.fa.gz")}, 1, folder.File("cut.fa.gz") + ": truncated gzip data"},
      {{"revcom"}, 2, "revcom: unknown command (see mirelta-seq --help)"},
      {{"revcomp", "--fast"}, 2, "--fast: unknown option (see mirelta-seq --help)"},
      {{"revcomp", "-w", "x"}, 2, "-w: not a number: 'x'"},
      {{"translate", "--frame", "5"}, 2, "--frame: must be 1, 2, 3, -1, -2, -3 or 6: '5'"},
      {{"find", "--degenerate", "GANTZ"}, 2,
       "--degenerate: the PATTERN holds 'Z', which is no IUPAC nucleotide code (A C G T U R Y S W K M B D H V N)"},
      {{"stats", "--both-strands"}, 2, "--both-strands: only for find and orfs"},
      {{"translate", "--bed"}, 2, "--bed: only for find and orfs"},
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

TEST(CliProgram, OutputFileAppearsWholeOnlyOnSuccess) {
  TempFolder folder;
  WriteFile(folder.File("good.fa"), kRecords);
  const std::string gzip = Gzip(kRecords);
  WriteFile(folder.File("cut.fa.gz"), gzip.substr(0, gzip.size() - 3));
  const std::string target = folder.File("out.fa");

  EXPECT_EQ(RunProgram({"revcomp", "-o", target, folder.File("good.fa")}).status, 0);
  EXPECT_EQ(ReadFile(target), ">a\nAAACGT\n>b\nGCC\n");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat made {};
  ASSERT_EQ(::stat(target.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask) << "a new file gets the usual permissions";

  // A failure in the second file: the target keeps what it had and no temporary is left.
  const Result failed = RunProgram({"complement", "-o", target, folder.File("good.fa"), folder.File("cut.fa.gz")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ReadFile(target), ">a\nAAACGT\n>b\nGCC\n");
  EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"cut.fa.gz", "good.fa", "out.fa"}));

  // No target yet: none is made.
  const Result none = RunProgram({"stats", "-o", folder.File("new.tsv"), folder.File("missing.fa")});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"cut.fa.gz", "good.fa", "out.fa"}));

  // A folder that takes no file.
  EXPECT_EQ(RunProgram({"stats", "-o", folder.File("no/such/folder.tsv"), folder.File("good.fa")}).status, 1);
  EXPECT_EQ(RunProgram({"stats", "-o", folder.path().string(), folder.File("good.fa")}).err,
            "mirelta-seq: " + folder.path().string() + ": Is a directory\n");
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

TEST(CliProgram, OutputFollowsLinksAndKeepsModeAndOwner) {
  TempFolder folder;
  WriteFile(folder.File("good.fa"), kRecords);
  const std::string revcomp = ">a\nAAACGT\n>b\nGCC\n";
  std::filesystem::create_directory(folder.File("data"));
  // out.fa -> data/step.fa -> real.fa (relative to data/): the last file gets the output, both
  // links stay, and nothing else is left in either folder.
  WriteFile(folder.File("data/real.fa"), "old\n");
  ASSERT_EQ(::chmod(folder.File("data/real.fa").c_str(), 02640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(folder.File("data/real.fa").c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(::symlink("step.fa", folder.File("data/link.fa").c_str()), 0);
  ASSERT_EQ(::symlink("real.fa", folder.File("data/step.fa").c_str()), 0);
  ASSERT_EQ(::symlink("data/link.fa", folder.File("out.fa").c_str()), 0);
  const Result linked = RunProgram({"revcomp", "-o", folder.File("out.fa"), folder.File("good.fa")});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(ReadFile(folder.File("data/real.fa")), revcomp);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("out.fa")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("data/link.fa")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("data/step.fa")));
  EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"data", "good.fa", "out.fa"}));
  EXPECT_EQ(FilesIn(folder.File("data")), (std::vector<std::string>{"link.fa", "real.fa", "step.fa"}));
  struct stat kept {};
  ASSERT_EQ(::stat(folder.File("data/real.fa").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 07777, 02640u) << std::oct << (kept.st_mode & 07777);
  if (root) {
    EXPECT_EQ(kept.st_uid, 1234u);
    EXPECT_EQ(kept.st_gid, 5678u);
  }

  // A link to a file not made yet makes it; a loop of links is an error.
  ASSERT_EQ(::symlink(folder.File("data/new.fa").c_str(), folder.File("dangling.fa").c_str()), 0);
  EXPECT_EQ(RunProgram({"revcomp", "-o", folder.File("dangling.fa"), folder.File("good.fa")}).status, 0);
  EXPECT_EQ(ReadFile(folder.File("data/new.fa")), revcomp);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("dangling.fa")));
  ASSERT_EQ(::symlink("loop.fa", folder.File("loop.fa").c_str()), 0);
  const Result loop = RunProgram({"revcomp", "-o", folder.File("loop.fa"), folder.File("good.fa")});
  EXPECT_EQ(loop.status, 1);
  EXPECT_EQ(loop.err, "mirelta-seq: " + folder.File("loop.fa") + ": Too many levels of symbolic links\n");
}

TEST(CliProgram, SpecialFilesAreWrittenInPlace) {
  // Device nodes of the test's own, with the numbers of /dev/null and /dev/full.
  TempFolder folder;
  WriteFile(folder.File("good.fa"), kRecords);
  const dev_t null = makedev(1, 3), full = makedev(1, 7);
  if (::mknod(folder.File("null").c_str(), S_IFCHR | 0666, null) != 0 ||
      ::mknod(folder.File("full").c_str(), S_IFCHR | 0666, full) != 0) {
    GTEST_SKIP() << "cannot make device nodes here (mknod: " << std::strerror(errno) << ")";
  }
  const auto isDevice = [&](const std::string& path, dev_t device) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) && status.st_rdev == device;
  };
  EXPECT_EQ(RunProgram({"revcomp", "-o", folder.File("null"), folder.File("good.fa")}).status, 0);
  EXPECT_TRUE(isDevice(folder.File("null"), null));
  const Result onFull = RunProgram({"revcomp", "-o", folder.File("full"), folder.File("good.fa")});
  EXPECT_EQ(onFull.status, 1);
  EXPECT_EQ(onFull.err, "mirelta-seq: " + folder.File("full") + ": No space left on device\n");
  EXPECT_TRUE(isDevice(folder.File("full"), full));
  // Through a link, too.
  ASSERT_EQ(::symlink("full", folder.File("to-full").c_str()), 0);
  EXPECT_EQ(RunProgram({"revcomp", "-o", folder.File("to-full"), folder.File("good.fa")}).status, 1);
  EXPECT_TRUE(isDevice(folder.File("full"), full));
  EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"full", "good.fa", "null", "to-full"}));

  // A FIFO passes the output to whoever reads it, and stays a FIFO.
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const pid_t pid = StartProgram({"revcomp", "-o", folder.File("fifo"), folder.File("good.fa")}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(pid, 0);
  const std::string passed = ReadFile(folder.File("fifo"));
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(passed, ">a\nAAACGT\n>b\nGCC\n");
  struct stat fifo {};
  ASSERT_EQ(::lstat(folder.File("fifo").c_str(), &fifo), 0);
  EXPECT_TRUE(S_ISFIFO(fifo.st_mode));

  // -o /dev/stdout in a pipeline: its links end in a pipe, which is not a path to follow.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const pid_t piped = StartProgram({"revcomp", "-o", "/dev/stdout", folder.File("good.fa")}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(piped, 0);
  ::close(pipeEnds[1]);
  std::string read;
  char bytes[4096];
  for (ssize_t count; (count = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;) read.append(bytes, static_cast<std::size_t>(count));
  ::close(pipeEnds[0]);
  waitpid(piped, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read, ">a\nAAACGT\n>b\nGCC\n");
  // ... or onto a file that the shell opened for appending: the file keeps what it held.
  WriteFile(folder.File("log"), "before\n");
  for (const std::string& name : {std::string("/dev/stdout"), std::string("/dev/fd/1"), std::string("/proc/self/fd/1")}) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, folder.File("log").c_str(), O_WRONLY | O_APPEND, 0);
    const pid_t appending = StartProgram({"revcomp", "-w0", "-o", name, folder.File("good.fa")}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    waitpid(appending, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
  }
  EXPECT_EQ(ReadFile(folder.File("log")), "before\n>a\nAAACGT\n>b\nGCC\n>a\nAAACGT\n>b\nGCC\n>a\nAAACGT\n>b\nGCC\n");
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

TEST(CliProgram, LongOutputsArriveWholeAndInOrder) {
  // An output of more than one block is written on a thread of its own, one block behind: every
  // byte must arrive in order, to a file and to standard output, and a write that fails there
  // must end the run with its message as one written at the end does.
  TempFolder folder;
  std::mt19937 random(12);
  std::string input, expected;
  for (const std::size_t length : {1000, 5 << 20, 3}) {
    std::string bases(length, 'A');
    for (char& base : bases) base = "ACGTacgtN"[random() % 9];
    const std::string name = ">r" + std::to_string(length) + "\n";
    input += name;
    for (std::size_t at = 0; at < length; at += 60) input += bases.substr(at, 60) + "\n";
    std::string reversed(bases.rbegin(), bases.rend());
    for (char& base : reversed) {
      const std::size_t at = std::string_view("ACGTacgt").find(base);
      if (at != std::string_view::npos) base = "TGCAtgca"[at];
    }
    expected += name + reversed + "\n";
  }
  WriteFile(folder.File("in.fa"), input);

  const Result printed = RunProgram({"revcomp", "-w", "0", folder.File("in.fa")});
  EXPECT_EQ(printed.status, 0);
  EXPECT_TRUE(printed.out == expected) << "standard output";
  EXPECT_EQ(RunProgram({"revcomp", "-w", "0", "-o", folder.File("out.fa"), folder.File("in.fa")}).status, 0);
  EXPECT_TRUE(ReadFile(folder.File("out.fa")) == expected) << "-o";

  for (const std::string& file : {folder.File("in.fa"), std::string("-")}) {
    const Result full = RunProgram({"revcomp", file}, kRecords, "/dev/full");
    EXPECT_EQ(full.status, 1) << file;
    EXPECT_EQ(full.err, "mirelta-seq: standard output: No space left on device\n") << file;
  }
}

TEST(CliProgram, ATerminatedRunLeavesNoTemporaryFile) {
  TempFolder folder;
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  const pid_t pid = StartProgram({"revcomp", "-o", folder.File("out.fa")}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(pid, 0);
  ::close(input[0]);
  // The program waits for more input with its temporary file open, then is told to stop.
  ASSERT_EQ(::write(input[1], ">a\nACGT\n", 8), 8);
  for (int wait = 0; wait < 500 && FilesIn(folder.path()).empty(); ++wait) ::usleep(10000);
  ASSERT_EQ(FilesIn(folder.path()).size(), 1u);
  ::kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ::close(input[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{});
}

TEST(CliProgram, AReaderThatStopsEarlyEndsTheProgramQuietly) {
  TempFolder folder;
  std::string big = ">r\n";
  for (int line = 0; line < 200000; ++line) big += "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGT\n";
  WriteFile(folder.File("big.fa"), big);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, folder.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
  // Whatever the test runner does with SIGPIPE, the program starts with its default action.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const pid_t pid = StartProgram({"revcomp", folder.File("big.fa")}, &actions, &attributes);
  ASSERT_GT(pid, 0);
  ::close(pipeEnds[1]);
  char first[100];
  ASSERT_GT(::read(pipeEnds[0], first, sizeof first), 0);
  ::close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(ReadFile(folder.File("err")), "");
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
