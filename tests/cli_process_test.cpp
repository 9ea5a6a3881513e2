// The built mirelta-seq as a user runs it: exit statuses and messages, standard input, several
// files, -o leaving nothing half-written, and a reader that stops early.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/cli_test_support.h"

// Starts the built program as a child process and checks what a user would see: its status, its
// two output streams and the files it leaves behind. Most tests go through RunProgram, which gives
// the child files for its standard streams, waits for it to end and hands back what it wrote. Two
// tests spawn the child themselves, because they must act while it is still running: one holds its
// input pipe open, the other closes its output pipe early. Tests that need files make them in a
// TempFolder of their own, removed when the test ends.
extern char** environ;

namespace mirelta::test {
namespace {

struct Result {
  int status;  // the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

/// Runs mirelta-seq with `arguments` and `input` on standard input; standard output goes to
/// `outputPath` when given (then `out` stays empty).
Result RunProgram(const std::vector<std::string>& arguments, std::string_view input = "",
                  const std::string& outputPath = "") {
  // The streams' files live apart from the caller's folder, so tests that list their own folder
  // with FilesIn do not find them there.
  TempFolder io;
  WriteFile(io.File("in"), input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions are carried out in the child, in the order they were added. The call copies the
  // path, so the temporary string may end with the statement.
  posix_spawn_file_actions_addopen(&actions, 0, io.File("in").c_str(), O_RDONLY, 0);
  const std::string output = outputPath.empty() ? io.File("out") : outputPath;
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, io.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
  std::vector<std::string> all{MIRELTA_SEQ};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // posix_spawn wants writable strings and a null pointer at the end. The pointers lead into
  // `all`, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno. An ASSERT would not compile
  // here, since it returns without a value.
  EXPECT_EQ(posix_spawn(&pid, MIRELTA_SEQ, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only after a normal exit, hence the two cases: an end by SIGTERM,
  // signal 15, gives 143. The files are read before `io` is destroyed and removes them; with
  // `outputPath` given there is no "out" file, and ReadFile returns an empty string.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(io.File("out")),
          ReadFile(io.File("err"))};
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order; sorting lets the tests compare with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// Record a is split over two lines on purpose: joined it is ACGTTT, whose reverse complement is
// the AAACGT expected below.
const std::string kRecords = ">a\nACGT\nTT\n>b\nGGC\n";

TEST(CliProgram, ErrorsAreOneLineWithTheirStatus) {
  TempFolder folder;
  // The length is given because the NUL would end a plain C string after "AC"; the nine bytes
  // count it and the three newlines.
  WriteFile(folder.File("nul.fa"), std::string(">a\nAC\0GT\n", 9));
  const std::string gzip = Gzip(kRecords);
  // A gzip member ends in eight bytes of checksum and length. Dropping three leaves the compressed
  // data whole, so only a reader that checks the trailer notices the cut.
  WriteFile(folder.File("cut.fa.gz"), gzip.substr(0, gzip.size() - 3));
  // Status 1 stands for input or output that fails, 2 for a mistake on the command line. The last
  // row names a place under /proc, where no file can be created.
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
      {{}, 2, "mirelta-seq: no command given (see mirelta-seq --help)"},
      {{"revcomp", "-o", "/proc/mirelta-out.fa"}, 1, "/proc/mirelta-out.fa: No such file or directory"},
  };
  for (const auto& [arguments, status, message] : cases) {
    // Each case gets valid records on standard input, so the row with only a bad -o fails for its
    // output and not for its input.
    const Result result = RunProgram(arguments, kRecords);
    EXPECT_EQ(result.status, status) << message;
    EXPECT_EQ(result.err, "mirelta-seq: " + message + "\n");
  }
}

TEST(CliProgram, StandardInputAndSeveralFilesInOrder) {
  TempFolder folder;
  WriteFile(folder.File("one.fa"), ">one\nAAAC\n");
  // Compressed and with CRLF line ends at once; neither may show in the output.
  WriteFile(folder.File("two.fa.gz"), Gzip(">two\r\nGGT\r\n"));
  EXPECT_EQ(RunProgram({"revcomp"}, kRecords).out, ">a\nAAACGT\n>b\nGCC\n");
  // Input without a header gives output without one, and each base keeps its case: acgT reversed
  // is Tgca, complemented Acgt.
  EXPECT_EQ(RunProgram({"-s", "revcomp", "-"}, "acgT\n").out, "Acgt\n");
  // The "-" takes standard input at its place among the files, so the headerless GT must stand
  // between the two records.
  const Result result = RunProgram({"revcomp", folder.File("one.fa"), "-", folder.File("two.fa.gz")}, "AC\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ">one\nGTTT\nGT\n>two\nACC\n");
  const Result table = RunProgram({"stats", folder.File("one.fa"), folder.File("two.fa.gz")});
  // GC% is G and C over the length: 1 of 4 for AAAC, 2 of 3 for GGT.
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
  // The mask can be read only by setting another, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat made {};
  ASSERT_EQ(::stat(target.c_str(), &made), 0);
  // With a mask of 022 this expects 0644; a file left at 0600, private to its owner, would fail.
  EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask) << "a new file gets the usual permissions";

  // A failure in the second file: the target keeps what it had and no temporary is left.
  const Result failed = RunProgram({"complement", "-o", target, folder.File("good.fa"), folder.File("cut.fa.gz")});
  EXPECT_EQ(failed.status, 1);
  // The failed run asked for complement, whose first record would be TGCAAA, so a replaced target
  // could not pass for the old one.
  EXPECT_EQ(ReadFile(target), ">a\nAAACGT\n>b\nGCC\n");
  // The whole list is compared, so a leftover shows whatever its name.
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

TEST(CliProgram, LongOutputsArriveWholeAndInOrder) {
  // An output of more than one block is written on a thread of its own, one block behind: every
  // byte must arrive in order, to a file and to standard output, and a write that fails there
  // must end the run with its message as one written at the end does.
  TempFolder folder;
  // A fixed seed gives the same bases on each run.
  std::mt19937 random(12);
  std::string input, expected;
  // The middle record has 5,242,880 bases; the short ones around it show whether the start and the
  // end keep their places.
  for (const std::size_t length : {1000, 5 << 20, 3}) {
    std::string bases(length, 'A');
    for (char& base : bases) base = "ACGTacgtN"[random() % 9];
    const std::string name = ">r" + std::to_string(length) + "\n";
    input += name;
    // substr stops at the end of the string, so 1000 bases make 16 lines of 60 and one of 40.
    for (std::size_t at = 0; at < length; at += 60) input += bases.substr(at, 60) + "\n";
    std::string reversed(bases.rbegin(), bases.rend());
    for (char& base : reversed) {
      // The two strings pair up by position, A with T and a with t. N is not found and stays as it
      // is.
      const std::size_t at = std::string_view("ACGTacgt").find(base);
      if (at != std::string_view::npos) base = "TGCAtgca"[at];
    }
    expected += name + reversed + "\n";
  }
  WriteFile(folder.File("in.fa"), input);

  const Result printed = RunProgram({"revcomp", "-w", "0", folder.File("in.fa")});
  EXPECT_EQ(printed.status, 0);
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes.
  EXPECT_TRUE(printed.out == expected) << "standard output";
  EXPECT_EQ(RunProgram({"revcomp", "-w", "0", "-o", folder.File("out.fa"), folder.File("in.fa")}).status, 0);
  EXPECT_TRUE(ReadFile(folder.File("out.fa")) == expected) << "-o";

  for (const std::string& file : {folder.File("in.fa"), std::string("-")}) {
    // Writes to /dev/full fail with "No space left on device". The named file makes megabytes of
    // output; "-" reads kRecords and makes only a few bytes.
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
  // Without its own copy of the write end, the child leaves the test as the pipe's only writer.
  posix_spawn_file_actions_addclose(&actions, input[1]);
  std::string program = MIRELTA_SEQ, command = "revcomp", option = "-o", target = folder.File("out.fa");
  char* argv[] = {program.data(), command.data(), option.data(), target.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, MIRELTA_SEQ, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  // The program waits for more input with its temporary file open, then is told to stop.
  ASSERT_EQ(::write(input[1], ">a\nACGT\n", 8), 8);
  // Polls for up to 500 times 10 ms, about 5 seconds. A signal sent before the temporary file
  // exists would prove nothing about its removal.
  for (int wait = 0; wait < 500 && FilesIn(folder.path()).empty(); ++wait) ::usleep(10000);
  ASSERT_EQ(FilesIn(folder.path()).size(), 1u);
  ::kill(pid, SIGTERM);
  int status = 0;
  // The write end stays open until the child is gone, so it cannot have ended by reaching the end
  // of its input.
  waitpid(pid, &status, 0);
  ::close(input[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{});
}

TEST(CliProgram, AReaderThatStopsEarlyEndsTheProgramQuietly) {
  TempFolder folder;
  std::string big = ">r\n";
  // The output must be far larger than a pipe holds, or the program could finish before the read
  // end closes.
  for (int line = 0; line < 200000; ++line) big += "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTACGT\n";
  WriteFile(folder.File("big.fa"), big);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  // A read end left open in the child would count as a reader: the program would then block on a
  // full pipe and get no SIGPIPE.
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, folder.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
  std::string program = MIRELTA_SEQ, command = "revcomp", file = folder.File("big.fa");
  char* argv[] = {program.data(), command.data(), file.data(), nullptr};
  // Whatever the test runner does with SIGPIPE, the program starts with its default action.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The set of signals takes effect only with this flag. A signal ignored by the parent would
  // otherwise stay ignored in the child.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, MIRELTA_SEQ, &actions, &attributes, argv, environ), 0);
  ::close(pipeEnds[1]);
  char first[100];
  // One successful read shows that output has begun before the reader goes away.
  ASSERT_GT(::read(pipeEnds[0], first, sizeof first), 0);
  ::close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(ReadFile(folder.File("err")), "");
}

TEST(CliProgram, HelpAndVersion) {
  const Result help = RunProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind from position 0 can match only at the start, so this checks the first words and leaves
  // the rest of the help free to change.
  EXPECT_EQ(help.out.rfind("Usage: mirelta-seq COMMAND", 0), 0u);
  const Result version = RunProgram({"--version"});
  EXPECT_EQ(version.out, std::string("mirelta-seq ") + MIRELTA_VERSION + "\n");
}

}  // namespace
}  // namespace mirelta::test
