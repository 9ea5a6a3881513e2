// The cleanup of a sequence file's text done piece by piece as the file is read, so that the
// text is cleaned while it is still in the cache and never held uncleaned.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirelta {

/// Room that Clean may write past the end of what it returns.
inline constexpr std::size_t kPieceCleanupSlack = 32;

/// Gives the text that the cleanup gives for the whole text, for a text that holds no byte
/// below 32 other than CR and LF (a FASTA or plain sequence file): such a text keeps exactly
/// its bytes above 32 after a leading header line, wherever its lines and rows end. The header
/// (a ">" at the very first byte) ends at the first CR or LF; a text without either keeps it.
class PieceCleanup {
 public:
  /// Writes what stays of the next piece of the text to `out`, which does not overlap it, and
  /// returns the end of what it wrote; nullptr when the piece holds a byte below 32 other than
  /// CR and LF (NUL included), whose fate depends on where the editor's rows end: then the
  /// text has to be cleaned whole. An empty piece marks the end of the text: nullptr when a
  /// header never ended, since a text without a line break keeps its ">" line.
  char* Clean(std::string_view piece, char* out);

 private:
  enum class Place { kStart, kHeader, kBody };
  Place place_ = Place::kStart;
};

}  // namespace mirelta
