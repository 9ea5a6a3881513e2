// The one way mirelta-seq reports a failure: what failed (a file, an option or a command), why,
// and the exit status, printed by main as "mirelta-seq: NAME: reason".
#pragma once

#include <stdexcept>
#include <string>

namespace mirelta::cli {

inline constexpr int kFailure = 1;     // a file could not be read or written
inline constexpr int kUsageError = 2;  // the command line itself is wrong

class CliError : public std::runtime_error {
 public:
  CliError(std::string name, const std::string& reason, int status = kFailure)
      : std::runtime_error(reason), name_(std::move(name)), status_(status) {}

  const std::string& name() const { return name_; }
  int status() const { return status_; }

 private:
  std::string name_;
  int status_;
};

/// Fails with a usage error: the command line names no such thing, or gives a bad value.
[[noreturn]] inline void FailUsage(const std::string& name, const std::string& reason) {
  throw CliError(name, reason, kUsageError);
}

}  // namespace mirelta::cli
