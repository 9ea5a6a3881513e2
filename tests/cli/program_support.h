// For the tests that run the built mirelta-seq (its path is MIRELTA_SEQ, set by the build) as a
// user runs it: start it with files and signals of the test's choosing, or run it to its end
// and take its status and what it wrote.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"

extern char** environ;

namespace mirelta::test {

struct Result {
  int status;  // the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

/// Starts mirelta-seq with `arguments`, its files and signals set by `actions` and `attributes`;
/// 0 when it could not start.
inline pid_t StartProgram(const std::vector<std::string>& arguments,
                          const posix_spawn_file_actions_t* actions,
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
inline Result RunProgram(const std::vector<std::string>& arguments, std::string_view input = "",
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

/// The names in `folder`, sorted.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// Two small records that many runs read.
inline const std::string kRecords = ">a\nACGT\nTT\n>b\nGGC\n";

}  // namespace mirelta::test
