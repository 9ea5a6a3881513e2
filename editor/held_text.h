// What an editor holds of a text it is given: the bytes before the first NUL, with every line
// break as CR LF (a lone CR or a lone LF becomes CR LF; LF CR is two line breaks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/byte_scan.h"
#include "editor/text_source.h"

namespace mirelta {

struct HeldText {
  std::string_view kept;  // the bytes before the first NUL
  bool hasLoneBreaks;     // kept holds a CR or an LF that is not part of a CR LF pair
  std::int64_t length;    // of the held text: kept with its line breaks made CR LF
  bool cut;               // a NUL ended the text
  std::size_t lineBreaks; // of the held text

  /// Throws EditorError::Capacity() when the held text would be longer than `capacity`.
  static HeldText Of(std::string_view text, std::uint64_t capacity);
  /// The same for `kept`, a text without NUL whose line breaks were counted already
  /// (`breaks`); `cut` says whether a NUL ended it.
  static HeldText Counted(std::string_view kept, const scan::LineBreakCounts& breaks, bool cut,
                          std::uint64_t capacity);

  /// Writes the held text to `to`, which has room for `length` bytes and may not overlap kept.
  void WriteTo(char* to) const;
  /// Whether the held text equals `current`.
  bool Equals(const TextSource& current) const;
};

/// `source` with every line break as CR LF (no NUL cut).
std::string NormalisedCopy(std::string_view source);

/// Makes the line breaks of the `length` bytes at `bytes` CR LF in place, working from the end;
/// the block has room for `normalisedLength` bytes.
void NormaliseInPlace(char* bytes, std::size_t length, std::size_t normalisedLength);

}  // namespace mirelta
