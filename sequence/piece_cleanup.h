// The cleanup of a sequence file's text done piece by piece as the file is read, so that the
// text is cleaned while it is still in the cache and never held uncleaned.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirelta {

/// Room that Clean may write past the end of what it returns.
inline constexpr std::size_t kPieceCleanupSlack = 32;

/// Gives the text that the cleanup gives for the whole text as an editor shows it, for a text
/// whose control bytes (below 32, other than CR and LF) all stand in runs of bytes 0-32 that
/// touch a line break or an end of the text (a FASTA or plain sequence file, a tab at the end
/// of a line): such a text keeps exactly its bytes above 32 after a leading header line,
/// wherever its lines and rows end. The header (a ">" at the very first byte) ends at the
/// first CR or LF; a text without either keeps it.
class PieceCleanup {
 public:
  /// Writes what stays of the next piece of the text to `out`, which does not overlap it, and
  /// returns the end of what it wrote; nullptr when a control byte stands between content
  /// bytes of one line, where it stays unless a row of the editor ends beside it: then the
  /// text has to be cleaned whole. The text holds no NUL. An empty piece marks the end of the
  /// text: nullptr when a header never ended, since a text without a line break keeps its ">"
  /// line.
  char* Clean(std::string_view piece, char* out);

 private:
  /// Clean for a piece that holds a control byte.
  char* CleanByteByByte(std::string_view piece, char* out);

  enum class Place { kStart, kHeader, kBody };
  /// Where the bytes read so far end: after content, in a run of bytes 0-32 that follows
  /// content in the same line, or elsewhere (at the start of a line).
  enum class Run { kNone, kContent, kAfterContent };
  Place place_ = Place::kStart;
  Run run_ = Run::kNone;
  bool runHasControl_ = false;  // the run after content holds a control byte
};

}  // namespace mirelta
