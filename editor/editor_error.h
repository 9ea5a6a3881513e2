// The failures of editor operations, each with the one message the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace mirelta {

/// An editor operation that failed; what() is the message the user sees.
class EditorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  /// A text longer than an editor holds, or whose memory cannot be had.
  static EditorError Capacity() { return EditorError("Text exceeds memo capacity"); }
  static EditorError CannotOpen(const std::string& name) {
    return EditorError("Cannot open file " + name);
  }
  static EditorError CannotCreate(const std::string& name) {
    return EditorError("Cannot create file " + name);
  }
  static EditorError ReadFailed() { return EditorError("Stream read error"); }
  static EditorError WriteFailed() { return EditorError("Stream write error"); }
};

}  // namespace mirelta
