// The failures of editor operations, each with the one message the user sees.
#pragma once

#include <new>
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

/// Runs `allocate` and returns what it returns; memory it cannot have fails as the capacity
/// error, as an editor reports any text it cannot hold.
template <class Allocate>
auto CapacityChecked(Allocate&& allocate) -> decltype(allocate()) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    throw EditorError::Capacity();
  }
}

}  // namespace mirelta
