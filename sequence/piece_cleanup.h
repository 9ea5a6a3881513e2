// The cleanup of a sequence file's text done piece by piece as the file is read, so that the
// text is cleaned while it is still in the cache and never held uncleaned.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

/// Reads a text in order, a span at a time: the bytes from `at` on (below the text's length),
/// at least one and at most `most`. A span need stay valid only until the next read.
using SpanReader = std::function<std::string_view(std::size_t at, std::size_t most)>;

/// PieceCleanup of a whole text read as spans, handed out in pieces of the result in order,
/// so that the result can be written over the text itself: each byte of the result comes from
/// a byte of the text at or after its own position, which has been read by then.
class TextCleanup {
 public:
  /// The length of the result for the `length` bytes that `read` gives, or nothing when
  /// PieceCleanup declines the text.
  static std::optional<std::size_t> Length(const SpanReader& read, std::size_t length);
  static std::optional<std::size_t> Length(std::string_view text);

  /// For a text that PieceCleanup takes, which stays as it is while the pieces are taken.
  TextCleanup(SpanReader read, std::size_t length) : read_(std::move(read)), length_(length) {}
  explicit TextCleanup(std::string_view text);
  /// Writes the next `count` bytes of the result to `out`.
  void Next(std::size_t count, char* out);

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;

  SpanReader read_;
  std::size_t length_;
  std::size_t consumed_ = 0;  // bytes of the text cleaned so far
  PieceCleanup cleanup_;
  std::string cleaned_;   // cleaned bytes not handed out yet, from handedOut_ on
  std::size_t handedOut_ = 0;
};

}  // namespace mirelta
