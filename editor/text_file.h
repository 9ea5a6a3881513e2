// Text files as an editor reads and writes them: a file read whole into storage the editor can
// take over, brought to the rules of what an editor holds; a save that leaves the old file whole
// when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text_source.h"
#include "editor/text_storage.h"

namespace mirelta {

class Progress;

/// A file's text, cut at a NUL and with its line breaks as CR LF, in storage an editor takes
/// over without anything left that could fail.
class FileText {
 public:
  std::string_view Text() const;
  std::int64_t Length() const { return length_; }
  /// It counts as a change even when equal to an editor's text: a NUL ended it.
  bool Changes() const { return changes_; }
  bool HoldsLineBreak() const { return holdsLineBreak_; }
  /// Hands the storage over to its new holder, which takes the text's Length() bytes from it;
  /// the file text is left empty.
  TextStorage TakeStorage() &&;

  /// The first `length` bytes of `storage`, written already as an editor holds a text: no NUL,
  /// and no CR or LF but in CR LF pairs (bases read from a sequence file's index).
  static FileText Held(TextStorage storage, std::int64_t length, bool holdsLineBreak);

 private:
  friend FileText ReadTextFile(const std::string& name, std::uint64_t capacity,
                               Progress* progress);
  TextStorage storage_;
  std::int64_t length_ = 0;
  bool changes_ = false;
  bool holdsLineBreak_ = false;
};

/// Reads the whole file (reading stops at a NUL, which cuts the text anyway). Throws
/// EditorError::CannotOpen for a missing, unreadable or folder name, ReadFailed when reading
/// fails after the open, or Capacity when the text would exceed `capacity` (checked from the
/// file's size before its bytes are read, unless a NUL cuts the text short). Tells `progress`
/// (when given) the bytes read, and throws WorkCancelled when it is cancelled, having kept
/// nothing.
FileText ReadTextFile(const std::string& name, std::uint64_t capacity,
                      Progress* progress = nullptr);

/// Writes `text` exactly. Writes a temporary file in the same folder and renames it over the
/// target, so a failed save leaves an existing file whole; keeps the target's permission bits,
/// writes through a symbolic link to its target, and writes a device, pipe or other special
/// file in place (so is an existing file in a folder where no file may be created). Throws
/// EditorError::CannotCreate when the file cannot be created or an existing one is not
/// writable, WriteFailed when writing or flushing fails.
/// With `progress`, tells it the bytes written as it goes and stops with WorkCancelled when it
/// is cancelled before the new file replaces the old: the temporary file is removed and the
/// target left as it was. A file written in place keeps what was written up to the cancel.
void SaveTextFile(const TextSource& text, const std::string& name, Progress* progress = nullptr);
void SaveTextFile(std::string_view text, const std::string& name, Progress* progress = nullptr);

}  // namespace mirelta
