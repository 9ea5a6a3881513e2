// Where the results go: a named file written through a temporary file beside it, renamed over
// it only at the end, so that a run that fails (a write error, a signal, an input that cannot be
// read) leaves the old file whole and nothing else; every byte in order across the blocks
// written on a thread of their own; texts in lines of a width; the errors, naming the output;
// and, with the built program, -o through links, onto devices and descriptors, and a reader
// that stops early.
#include "cli/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/program_support.h"
#include "tests/test_support.h"

namespace mirelta::test {
namespace {

using cli::CliError;
using cli::OutputFile;

constexpr std::size_t kBlock = std::size_t{2} << 20;  // the blocks the output is written in

/// Runs `action`, which must throw a CliError naming `name` for `reason`.
void ExpectFailure(const std::function<void()>& action, const std::string& name,
                   const std::string& reason) {
  try {
    action();
    ADD_FAILURE() << "no error; expected " << name << ": " << reason;
  } catch (const CliError& error) {
    EXPECT_EQ(error.name(), name);
    EXPECT_EQ(error.what(), reason);
  }
}

// ---- The output inside the process ----

TEST(OutputFile, WritesThroughATemporaryFileRenamedAtCommit) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over a file" : "a new file");
    TempFolder folder;
    const std::string target = folder.File("out.fa");
    if (existed) WriteFile(target, "old\n");
    {
      OutputFile output(target);
      // The temporary file is made at once, beside the target, hidden and named after it.
      const std::vector<std::string> during = FilesIn(folder.path());
      ASSERT_EQ(during.size(), existed ? 2u : 1u);
      EXPECT_TRUE(during.front().starts_with(".out.fa.")) << during.front();
      output.Write(">a\nACGT\n");
      EXPECT_EQ(ReadFile(target), existed ? "old\n" : "");
      output.Commit();
      EXPECT_EQ(ReadFile(target), ">a\nACGT\n");
    }
    EXPECT_EQ(ReadFile(target), ">a\nACGT\n");
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"out.fa"});
  }
}

TEST(OutputFile, AnOutputNeverCommittedLeavesTheTargetAsItWas) {
  // Blocks written, some by the writing thread, then the output dropped as a failed run drops
  // it: the old file stays whole, a new one is never made.
  TempFolder folder;
  WriteFile(folder.File("old.fa"), "old\n");
  const std::string megabyte(1 << 20, 'A');
  for (const char* name : {"old.fa", "new.fa"}) {
    OutputFile output(folder.File(name));
    for (int i = 0; i < 5; ++i) output.Write(megabyte);
  }
  EXPECT_EQ(ReadFile(folder.File("old.fa")), "old\n");
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"old.fa"});
}

TEST(OutputFile, AFailedWriteLeavesTheTargetAsItWas) {
  // A file size limit stops writes whoever the user is; the signal it sends is ignored so that
  // the write fails instead. The output is larger than a block: the writing thread meets it.
  TempFolder folder;
  const std::string target = folder.File("out.fa");
  WriteFile(target, "old\n");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 1 << 20;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectFailure(
      [&] {
        OutputFile output(target);
        const std::string bytes(100000, 'C');
        for (int i = 0; i < 60; ++i) output.Write(bytes);
        output.Commit();
      },
      target, std::strerror(EFBIG));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ReadFile(target), "old\n");
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"out.fa"});
}

TEST(OutputFile, BytesArriveInOrderAcrossBlocks) {
  // Bytes put one at a time, written in small and large pieces and straight into the room of
  // the buffer, around and across the blocks, and pieces of a block or more that go to the file
  // at once: the file holds them all in the order given.
  TempFolder folder;
  std::mt19937 random(41);
  const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
  std::string expected;
  {
    OutputFile output(folder.File("out"));
    for (int step = 0; expected.size() < 5 * kBlock; ++step) {
      const char letter = "ACGT"[step % 4];
      switch (below(4)) {
        case 0:
          output.Put(letter);
          expected += letter;
          break;
        case 1: {
          const std::string piece(below(3000), letter);
          output.Write(piece);
          expected += piece;
          break;
        }
        case 2: {
          const std::size_t count = below(kBlock);
          std::memset(output.Room(count), letter, count);
          output.Advance(count);
          expected.append(count, letter);
          break;
        }
        default: {
          const std::string piece(kBlock - 2 + below(5), letter);
          output.Write(piece);
          expected += piece;
        }
      }
    }
    output.Commit();
  }
  EXPECT_TRUE(ReadFile(folder.File("out")) == expected);
}

struct LinesCase {
  const char* name;
  std::size_t width;
  std::vector<std::string> pieces;
  bool emptyLine;
  std::string lines;
};

TEST(OutputFile, TextsAreWrittenInLinesOfTheWidth) {
  const LinesCase cases[] = {
      {"pieces across lines", 4, {"AC", "GTAC", "G"}, false, "ACGT\nACG\n"},
      {"whole lines end with one line break", 4, {"ACGTACGT"}, false, "ACGT\nACGT\n"},
      {"width one", 1, {"ACG"}, false, "A\nC\nG\n"},
      {"width 0: one line", 0, {"AC", "GT"}, false, "ACGT\n"},
      {"an empty text makes no line", 4, {}, false, ""},
      {"unless one is asked for", 4, {}, true, "\n"},
      {"or in one line", 0, {""}, true, "\n"},
      {"empty pieces are nothing", 3, {"", "A", "", "CG", ""}, true, "ACG\n"},
      {"a line longer than a block", 0, {std::string(kBlock + 5, 'A')}, false,
       std::string(kBlock + 5, 'A') + "\n"},
  };
  // Each text alone, and after bytes that leave it less than a line of room in the block.
  for (const std::size_t before : {std::size_t{0}, kBlock - 3}) {
    for (const LinesCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (before ? ", at a block's end" : ""));
      TempFolder folder;
      {
        OutputFile output(folder.File("out"));
        output.Write(std::string(before, '>'));
        output.StartLines(c.width);
        for (const std::string& piece : c.pieces) output.WriteLinePiece(piece);
        output.EndLines(c.emptyLine);
        output.Commit();
      }
      EXPECT_TRUE(ReadFile(folder.File("out")) == std::string(before, '>') + c.lines);
    }
  }
  // A text that ends inside a line leaves the next one starting afresh.
  TempFolder folder;
  {
    OutputFile output(folder.File("out"));
    for (const char* text : {"ACGTA", "CC"}) {
      output.StartLines(4);
      output.WriteLinePiece(text);
      output.EndLines(false);
    }
    output.Commit();
  }
  EXPECT_EQ(ReadFile(folder.File("out")), "ACGT\nA\nCC\n");
}

TEST(OutputFile, ErrorsNameTheOutput) {
  TempFolder folder;
  const std::string missing = folder.File("no/such/folder.tsv");
  ExpectFailure([&] { OutputFile output(missing); }, missing, std::strerror(ENOENT));
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{});
  // A descriptor the program was not given.
  ASSERT_EQ(::fcntl(987, F_GETFD), -1);
  ExpectFailure([] { OutputFile output("/dev/fd/987"); }, "/dev/fd/987", std::strerror(EBADF));
  // A device that takes no bytes, in a block written at the end or by the writing thread.
  for (const std::size_t size : {std::size_t{10}, 3 * kBlock}) {
    SCOPED_TRACE(size);
    ExpectFailure(
        [&] {
          OutputFile output("/dev/full");
          const std::size_t piece = 100000;
          for (std::size_t at = 0; at < size; at += piece) {
            output.Write(std::string(std::min(piece, size - at), 'A'));
          }
          output.Commit();
        },
        "/dev/full", std::strerror(ENOSPC));
  }
}

TEST(OutputFile, AGivenDescriptorIsWrittenWhereItStandsAndStaysOpen) {
  // A file the caller opened for appending: it keeps what it held, takes the output after it,
  // and its descriptor is still the caller's to write to afterwards.
  TempFolder folder;
  const std::string path = folder.File("log");
  WriteFile(path, "before\n");
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const std::string& name : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
    OutputFile output(name);
    output.Write(name + "\n");
    output.Commit();
  }
  ASSERT_EQ(::write(fd, "after\n", 6), 6);
  ::close(fd);
  EXPECT_EQ(ReadFile(path), "before\n/dev/fd/" + std::to_string(fd) + "\n/proc/self/fd/" +
                                std::to_string(fd) + "\nafter\n");
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"log"});
}

// Permission bits do not stop root: CMakeLists.txt runs these again as an ordinary user.
TEST(OutputFile, AReadOnlyTargetIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes a file whatever its permission bits";
  TempFolder folder;
  const std::string target = folder.File("out.fa");
  WriteFile(target, "keep\n");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  ExpectFailure([&] { OutputFile output(target); }, target, std::strerror(EACCES));
  EXPECT_EQ(ReadFile(target), "keep\n");
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"out.fa"});
}

TEST(OutputFile, AFolderThatTakesNoNewFileFailsBeforeAnyOutput) {
  if (::geteuid() == 0) GTEST_SKIP() << "root makes files whatever a folder's permission bits";
  TempFolder folder;
  const std::string target = folder.File("out.fa");
  WriteFile(target, "keep\n");
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  ExpectFailure([&] { OutputFile output(target); }, target, std::strerror(EACCES));
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(ReadFile(target), "keep\n");
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"out.fa"});
}

// In a child process: these end the process, or would where the output gets them wrong.
TEST(OutputFileDeathTest, ASignalTheRunIgnoresDoesNotEndIt) {
  // nohup starts a run with SIGHUP ignored, a shell its background jobs with SIGINT ignored:
  // the output must leave them ignored, or the signal ends the run and loses its output.
  for (const int signal : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    TempFolder folder;
    const std::string target = folder.File("out.fa");
    EXPECT_EXIT(
        {
          std::signal(signal, SIG_IGN);
          OutputFile output(target);
          std::raise(signal);
          output.Write("kept\n");
          output.Commit();
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(target), "kept\n");
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"out.fa"});
  }
}

TEST(OutputFileDeathTest, ABrokenPipeEndsTheRunQuietlyWhereSigpipeIsIgnored) {
  // The reader of standard output has gone; with SIGPIPE ignored the write fails with EPIPE,
  // and the run ends as SIGPIPE would have ended it, without a message.
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[1], 1) < 0) std::_Exit(99);
        ::close(ends[0]);
        ::close(ends[1]);
        OutputFile output("");
        output.Write(">a\nACGT\n");
        output.Commit();
        std::_Exit(0);
      },
      testing::ExitedWithCode(cli::kBrokenPipeStatus), "^$");
}

// ---- The output of the built program ----

TEST(OutputFileProgram, OutputFileAppearsWholeOnlyOnSuccess) {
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

TEST(OutputFileProgram, OutputFollowsLinksAndKeepsModeAndOwner) {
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

TEST(OutputFileProgram, SpecialFilesAreWrittenInPlace) {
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

TEST(OutputFileProgram, LongOutputsArriveWholeAndInOrder) {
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

TEST(OutputFileProgram, ATerminatedRunLeavesNoTemporaryFile) {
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

TEST(OutputFileProgram, AReaderThatStopsEarlyEndsTheProgramQuietly) {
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

}  // namespace
}  // namespace mirelta::test
