// EditorModel::LoadFromFile and SaveToFile: the bytes read and written, change events, the
// error messages, and a failed or cancelled save that leaves the old file whole, also when a
// fault ends the saving process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/progress.h"
#include "editor/editor_model.h"
#include "editor/held_text.h"
#include "tests/editor/model_watcher_support.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using test::SameBytes;

class EditorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "editor_model_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    watcher_.changed = [this](const TextChange&) { ++changes_; };
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  /// Names in the folder, to see that no temporary file stays behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  /// Runs `operation`, which must throw EditorError with `message`.
  template <class Operation>
  static void ExpectError(const std::string& message, Operation operation) {
    try {
      operation();
      ADD_FAILURE() << "no error, expected \"" << message << "\"";
    } catch (const EditorError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }

  fs::path folder_;
  EditorModel model_;
  test::CallbackWatcher watcher_{model_};
  int changes_ = 0;
};

// ---- Load ----

struct LoadCase {
  const char* name;
  std::string held;
  std::string file;
  std::string expected;
  int changes;
  friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

class LoadFromFile : public EditorFilesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFromFile, ReplacesTextByTheReplaceRules) {
  const LoadCase& c = GetParam();
  model_.SetText(c.held);
  changes_ = 0;
  model_.LoadFromFile(Write("in.txt", c.file));
  EXPECT_TRUE(SameBytes(c.expected, model_.Text()));
  EXPECT_EQ(changes_, c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFromFile,
    ::testing::Values(LoadCase{"PlainText", "", "ACGT", "ACGT", 1},
                      LoadCase{"UnixBreaksNormalised", "", "AC\nGT\n", "AC\r\nGT\r\n", 1},
                      LoadCase{"MixedBreaks", "", "A\rC\r\nG\n\rT", "A\r\nC\r\nG\r\n\r\nT", 1},
                      LoadCase{"NulFirstIntoEmpty", "", "\0ABC"s, "", 1},
                      LoadCase{"NulLaterCuts", "", "AC\0GT"s, "AC", 1},
                      LoadCase{"EmptyFileIntoEmpty", "", "", "", 0},
                      LoadCase{"EmptyFileIntoText", "ACGT", "", "", 1},
                      LoadCase{"SameTextAsHeld", "AC\r\nGT", "AC\nGT", "AC\r\nGT", 0},
                      LoadCase{"AllByteValuesButNul", "",
                               [] {
                                 std::string bytes;
                                 for (int value = 1; value < 256; ++value)
                                   bytes += static_cast<char>(value);
                                 return bytes;
                               }(),
                               [] {
                                 std::string bytes;
                                 for (int value = 1; value < 256; ++value) {
                                   // Neither break has its partner beside it.
                                   bytes += value == '\r' || value == '\n'
                                                ? "\r\n"s
                                                : std::string(1, static_cast<char>(value));
                                 }
                                 return bytes;
                               }(),
                               1}));

TEST_F(EditorFilesTest, LoadNormalisesManyBreaksOfEveryKind) {
  // Enough lone breaks to need more room than the file's, and a large random mix; both
  // compared with a plain normalisation.
  test::TextGenerator generator(7);
  static constexpr std::string_view kPieces[] = {"A", "CG", "\r", "\n", "\r\n", "\n\r", "T"};
  for (const std::string& file :
       {std::string(300000, '\n'), generator.FromPieces(kPieces, 1'000'003)}) {
    std::string expected;
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (file[i] == '\r' || file[i] == '\n') {
        expected += "\r\n";
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
      } else {
        expected += file[i];
      }
    }
    model_.LoadFromFile(Write("in.txt", file));
    EXPECT_TRUE(SameBytes(expected, model_.Text()));
  }
}

TEST_F(EditorFilesTest, LoadFailsWithTheNameAndKeepsTheText) {
  model_.SetText("ACGT");
  model_.SetSelStart(2);
  changes_ = 0;
  const std::string regular = Write("plain.txt", "x");
  struct Case {
    const char* name;
    std::string path;
  };
  for (const Case& c : {Case{"Missing", PathOf("missing.txt")}, Case{"Folder", folder_.string()},
                        Case{"UnderARegularFile", regular + "/inner.txt"}, Case{"EmptyName", ""}}) {
    SCOPED_TRACE(c.name);
    ExpectError("Cannot open file " + c.path, [&] { model_.LoadFromFile(c.path); });
  }
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_EQ(model_.SelStart(), 2);
  EXPECT_EQ(changes_, 0);
}

TEST_F(EditorFilesTest, LoadOfAnUnreadableFileFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permission bits";
  const std::string path = Write("secret.txt", "ACGT");
  fs::permissions(path, fs::perms::none);
  ExpectError("Cannot open file " + path, [&] { model_.LoadFromFile(path); });
}

TEST_F(EditorFilesTest, LoadBeyondCapacityFailsUnlessANulCutsItShort) {
  model_.SetCapacity(10);
  model_.SetText("ACGT");
  changes_ = 0;
  ExpectError("Text exceeds memo capacity",
              [&] { model_.LoadFromFile(Write("big.txt", std::string(20, 'A'))); });
  ExpectError("Text exceeds memo capacity",
              [&] { model_.LoadFromFile(Write("grows.txt", "ACGT\nACGT\n")); });
  EXPECT_EQ(model_.Text(), "ACGT");
  EXPECT_EQ(changes_, 0);
  model_.LoadFromFile(Write("cut.txt", "ACGTA\0"s + std::string(20, 'C')));
  EXPECT_EQ(model_.Text(), "ACGTA");
  EXPECT_EQ(changes_, 1);
}

TEST_F(EditorFilesTest, LoadReadsDevicesUntilTheirEndOrANul) {
  model_.SetText("ACGT");
  changes_ = 0;
  model_.LoadFromFile("/dev/zero");  // endless NULs: the first one cuts
  EXPECT_EQ(model_.Text(), "");
  EXPECT_EQ(changes_, 1);
  model_.LoadFromFile("/dev/null");
  EXPECT_EQ(changes_, 1);
}

// ---- Load in pieces ----

TEST_F(EditorFilesTest, ALoadCountsLineBreaksAcrossItsPieces) {
  // The file is read a megabyte at a time; a CR LF pair split between two pieces is one line
  // break, against the capacity as in the text.
  const std::string split = Write("split.txt", std::string((1 << 20) - 1, 'A') + "\r\nC");
  EXPECT_EQ(ReadTextFile(split, (1 << 20) + 2).Text().size(), std::size_t{(1 << 20) + 2});
  // A lone CR at the end of one piece and a lone LF at the start of the next are two.
  const std::string apart = std::string((1 << 20) - 1, 'A') + "\r" + "G\nC";
  const std::string path = Write("apart.txt", apart);
  ExpectError("Text exceeds memo capacity", [&] { ReadTextFile(path, (1 << 20) + 4); });
  EXPECT_TRUE(SameBytes(std::string((1 << 20) - 1, 'A') + "\r\nG\r\nC",
                        ReadTextFile(path, (1 << 20) + 5).Text()));
  // A NUL in a later piece cuts the text there, with the line breaks before it.
  std::string file = test::TextGenerator(8).FromAlphabet("ACGT\n", (3 << 20) + 5);
  file[(2 << 20) + 100] = '\0';
  std::string expected = NormalisedCopy(file.substr(0, (2 << 20) + 100));
  model_.Adopt(ReadTextFile(Write("in.fa", file), EditorModel::kDefaultCapacity));
  EXPECT_TRUE(SameBytes(expected, model_.Text()));
  EXPECT_EQ(changes_, 1);
}

// ---- Save ----

TEST_F(EditorFilesTest, SaveWritesTheTextExactly) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string allBytes;
  for (int value = 1; value < 256; ++value) {
    if (value != '\r' && value != '\n') allBytes += static_cast<char>(value);
  }
  for (const Case& c : {Case{"FinalBreakKept", "ACGT\r\n"}, Case{"Empty", ""},
                        Case{"Breaks", "A\r\n\r\nC"}, Case{"AllBytes", allBytes}}) {
    SCOPED_TRACE(c.name);
    model_.SetText(c.text);
    const std::string path = PathOf("out.txt");
    model_.SaveToFile(path);
    EXPECT_TRUE(SameBytes(c.text, Read(path)));
    EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});
  }
}

TEST_F(EditorFilesTest, SaveReplacesAnExistingFileAndKeepsItsPermissionBits) {
  const std::string path = Write("old.txt", "a much longer old text than the new one");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  model_.SetText("ACGT");
  model_.SaveToFile(path);
  EXPECT_EQ(Read(path), "ACGT");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(EditorFilesTest, NewFileGetsTheUsualPermissions) {
  const mode_t mask = ::umask(022);
  model_.SetText("ACGT");
  model_.SaveToFile(PathOf("new.txt"));
  ::umask(mask);
  EXPECT_EQ(fs::status(PathOf("new.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(EditorFilesTest, SaveThroughASymbolicLinkWritesItsTarget) {
  fs::create_directory(folder_ / "data");
  Write("data/target.txt", "old");
  fs::create_symlink("data/target.txt", folder_ / "link.txt");      // relative
  fs::create_symlink(folder_ / "link.txt", folder_ / "link2.txt");  // to a link
  fs::create_symlink("data/absent.txt", folder_ / "dangling.txt");
  model_.SetText("ACGT");
  for (const char* link : {"link.txt", "link2.txt", "dangling.txt"}) {
    SCOPED_TRACE(link);
    model_.SaveToFile(PathOf(link));
    EXPECT_TRUE(fs::is_symlink(folder_ / link));
    EXPECT_EQ(Read(PathOf(link)), "ACGT");
  }
  EXPECT_EQ(Read(PathOf("data/target.txt")), "ACGT");
  EXPECT_EQ(Read(PathOf("data/absent.txt")), "ACGT");
}

TEST_F(EditorFilesTest, SaveFailsWithTheNameWhenTheFileCannotBeCreated) {
  const std::string regular = Write("plain.txt", "keep");
  fs::create_directory(folder_ / "sub");
  fs::create_symlink("loop2", folder_ / "loop1");
  fs::create_symlink("loop1", folder_ / "loop2");
  model_.SetText("ACGT");
  struct Case {
    const char* name;
    std::string path;
  };
  for (const Case& c : {Case{"MissingFolder", PathOf("none/out.txt")},
                        Case{"UnderARegularFile", regular + "/out.txt"},
                        Case{"AFolder", PathOf("sub")}, Case{"FolderNameWithSlash", PathOf("new/")},
                        Case{"LoopOfLinks", PathOf("loop1")}, Case{"EmptyName", ""}}) {
    SCOPED_TRACE(c.name);
    ExpectError("Cannot create file " + c.path, [&] { model_.SaveToFile(c.path); });
  }
  EXPECT_EQ(Read(regular), "keep");
  EXPECT_TRUE(fs::is_symlink(folder_ / "loop1"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"loop1", "loop2", "plain.txt", "sub"}));
}

TEST_F(EditorFilesTest, SaveIntoAFolderThatTakesNoNewFileWritesTheTargetInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root creates files in any folder";
  fs::create_directory(folder_ / "locked");
  const std::string path = Write("locked/out.txt", "old");
  fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  model_.SetText("ACGT");
  model_.SaveToFile(path);
  fs::permissions(folder_ / "locked", fs::perms::owner_all);
  EXPECT_EQ(Read(path), "ACGT");
}

TEST_F(EditorFilesTest, SaveToAReadOnlyFileFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes a file whatever its permission bits";
  const std::string path = Write("readonly.txt", "keep");
  fs::permissions(path, fs::perms::owner_read);
  model_.SetText("ACGT");
  ExpectError("Cannot create file " + path, [&] { model_.SaveToFile(path); });
  EXPECT_EQ(Read(path), "keep");
}

TEST_F(EditorFilesTest, FailedWriteLeavesTheOldFileWhole) {
  // A file size limit stops writes whoever the user is; the signal it sends is ignored so that
  // the write fails instead.
  const std::string path = Write("old.txt", "old text");
  model_.SetText(std::string(100000, 'A'));
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectError("Stream write error", [&] { model_.SaveToFile(path); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(Read(path), "old text");
  EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
}

TEST_F(EditorFilesTest, WriteErrorOnAFullDevice) {
  model_.SetText("ACGT");
  ExpectError("Stream write error", [&] { model_.SaveToFile("/dev/full"); });
  struct stat status;
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(EditorFilesTest, SpecialFileIsWrittenInPlaceNotReplaced) {
  const std::string path = PathOf("null");
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  if (const int probe = ::open(path.c_str(), O_WRONLY); probe >= 0) {
    ::close(probe);
  } else {
    GTEST_SKIP() << "device nodes cannot be opened on this file system";
  }
  model_.SetText("ACGT");
  model_.SaveToFile(path);
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(Names(), std::vector<std::string>{"null"});
}

TEST_F(EditorFilesTest, SavedTextLoadsBackUnchanged) {
  test::TextGenerator generator(11);
  model_.SetText(generator.AnyBytes(200000));
  const std::string saved(model_.Text());
  const std::string path = PathOf("round.txt");
  model_.SaveToFile(path);
  EditorModel other;
  other.LoadFromFile(path);
  EXPECT_TRUE(SameBytes(saved, other.Text()));
}

// ---- Save with progress and cancel ----

/// A text of more than one of the chunks between which a save looks at its progress.
std::string LongText() { return std::string(std::size_t{40} << 20, 'A') + "\r\nCCGT"; }

TEST_F(EditorFilesTest, SaveReportsTheBytesWritten) {
  const std::string text = LongText();
  Progress progress;
  const std::string path = PathOf("out.txt");
  SaveTextFile(text, path, &progress);
  EXPECT_EQ(progress.Total(), static_cast<Progress::Amount>(text.size()));
  EXPECT_EQ(progress.Done(), progress.Total());
  EXPECT_TRUE(SameBytes(text, Read(path)));
}

TEST_F(EditorFilesTest, CancelledSaveStopsAndLeavesTheFolderAsItWas) {
  // Cancelled before it starts, the save sees it after its first chunk: part of the new text
  // has been written and must go again.
  const std::string text = LongText();
  Write("old.txt", "the old bytes\r\n");
  struct Case {
    const char* name;
    std::string path;
  };
  for (const Case& c : {Case{"NewName", PathOf("new.txt")}, Case{"ExistingFile", PathOf("old.txt")},
                        Case{"DeviceWrittenInPlace", "/dev/null"}}) {
    SCOPED_TRACE(c.name);
    Progress progress;
    progress.Cancel();
    EXPECT_THROW(SaveTextFile(text, c.path, &progress), WorkCancelled);
    EXPECT_GT(progress.Done(), 0);
    EXPECT_LT(progress.Done(), progress.Total());
    EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(Read(PathOf("old.txt")), "the old bytes\r\n");
  }
}

TEST_F(EditorFilesTest, ALoadReportsTheBytesReadAndStopsWhenCancelled) {
  // 20 MB: more than one of the reader's steps and many of its pieces.
  const std::string file = std::string(20 << 20, 'A') + "\nC";
  const std::string path = Write("in.txt", file);
  Progress progress;
  const FileText text = ReadTextFile(path, EditorModel::kDefaultCapacity, &progress);
  EXPECT_EQ(text.Text().size(), file.size() + 1);
  EXPECT_EQ(progress.Total(), std::ssize(file));
  EXPECT_EQ(progress.Done(), std::ssize(file));
  Progress cancelled;
  cancelled.Cancel();
  EXPECT_THROW(ReadTextFile(path, EditorModel::kDefaultCapacity, &cancelled), WorkCancelled);
  // A file big enough for its memory to be faulted in first stops there, while the progress
  // counts the memory (with its room for line breaks), before any byte is read.
  const std::string big = Write("big.txt", std::string(48 << 20, 'C'));
  Progress stopped;
  stopped.Cancel();
  EXPECT_THROW(ReadTextFile(big, EditorModel::kDefaultCapacity, &stopped), WorkCancelled);
  EXPECT_GT(stopped.Total(), 48 << 20);
  EXPECT_EQ(stopped.Done(), 0);
}

TEST_F(EditorFilesTest, ALoadWaitingOnAPipeStopsWhenCancelled) {
  // A writer that sends a little and then nothing: the reader waits, and a cancel ends it.
  const std::string path = PathOf("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);  // the reader's open finds it
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "ACGT", 4), 4);
  Progress progress;
  std::thread canceller([&] {
    while (progress.Done() < 4) std::this_thread::yield();
    progress.Cancel();
  });
  EXPECT_THROW(ReadTextFile(path, EditorModel::kDefaultCapacity, &progress), WorkCancelled);
  canceller.join();
  ::close(writer);
}

// ---- A save that fails or dies in a real process, the fault injected by strace ----

/// Set in the environment of this test program when it runs again as the saving process: the
/// name to save to.
constexpr char kSaveTarget[] = "MIRELTA_SAVE_TARGET";

std::string NewText() { return std::string(300000, 'A') + "\r\nCCGT"; }

/// Saves NewText() to `target` and ends the process: exit code 0 when saved, 1 for "Stream
/// write error", 2 for another error.
[[noreturn]] void SaveAndExit(const char* target) {
  EditorModel model;
  model.SetText(NewText());
  try {
    model.SaveToFile(target);
    std::_Exit(0);
  } catch (const EditorError& error) {
    std::_Exit(std::string_view(error.what()) == "Stream write error" ? 1 : 2);
  }
}

struct FaultCase {
  const char* name;
  const char* inject;  // strace's fault, -e inject=...; null for none
  bool killed;         // the saving process dies at the fault
  int exitCode;        // otherwise, as SaveAndExit ends
  friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

class FaultedSave : public EditorFilesTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    if (const char* target = std::getenv(kSaveTarget)) SaveAndExit(target);
    EditorFilesTest::SetUp();
    if (std::system("strace -o /dev/null true > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "strace cannot trace a process here";
    }
  }

  /// Runs this test again, as the process that saves to `target`, under strace with `inject`.
  /// Returns its wait status.
  static int SaveInAnotherProcess(const std::string& target, const char* inject) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> arguments = {"strace", "-f", "-qq", "-o", "/dev/null"};
    if (inject != nullptr) arguments.insert(arguments.end(), {"-e", "inject="s + inject});
    arguments.push_back(fs::read_symlink("/proc/self/exe").string());
    arguments.push_back("--gtest_filter="s + test->test_suite_name() + "." + test->name());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    ::setenv(kSaveTarget, target.c_str(), 1);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, "strace", &quiet, nullptr, argv.data(), environ);
    ::unsetenv(kSaveTarget);
    posix_spawn_file_actions_destroy(&quiet);
    int status = -1;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child) return -1;
    return status;
  }
};

TEST_P(FaultedSave, LeavesTheOldFileWhole) {
  const FaultCase& c = GetParam();
  const std::string old = "the old text, which must stay whole\r\n";
  const std::string path = Write("old.txt", old);
  const int status = SaveInAnotherProcess(path, c.inject);
  if (c.killed) {
    // strace ends itself by the signal that ended the saving process.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_EQ(WEXITSTATUS(status), c.exitCode);
  }
  EXPECT_TRUE(SameBytes(c.inject == nullptr ? NewText() : old, Read(path)));
  const std::vector<std::string> names = Names();
  if (!c.killed) {
    EXPECT_EQ(names, std::vector<std::string>{"old.txt"});
    return;
  }
  // A process killed before its rename cannot remove its temporary file: it stays beside the
  // target, hidden, with the whole new text.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "old.txt");
  EXPECT_EQ(names[0].rfind(".old.txt.", 0), 0u) << names[0];
  EXPECT_TRUE(SameBytes(NewText(), Read(PathOf(names[0]))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultedSave,
    ::testing::Values(FaultCase{"NoFault", nullptr, false, 0},
                      FaultCase{"KilledAtTheRename", "rename,renameat,renameat2:signal=KILL", true,
                                0},
                      FaultCase{"FsyncFails", "fsync:error=EIO", false, 1}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelta
