// A GenBank or EMBL record that cannot be read: which record, where and why, as one line:
// "record 2 (U49845.1), line 57: the feature table ends before its sequence".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelta::records {

class RecordError : public std::runtime_error {
 public:
  /// `name` may be empty while the record's first line is not read.
  RecordError(std::uint64_t record, std::string_view name, std::uint64_t line,
              const std::string& reason)
      : std::runtime_error(Message(record, name, line, reason)), line_(line) {}

  std::uint64_t line() const { return line_; }

 private:
  static std::string Message(std::uint64_t record, std::string_view name, std::uint64_t line,
                             const std::string& reason) {
    std::string message = "record " + std::to_string(record);
    if (!name.empty()) message.append(" (").append(name).append(")");
    return message + ", line " + std::to_string(line) + ": " + reason;
  }

  std::uint64_t line_;
};

}  // namespace mirelta::records
