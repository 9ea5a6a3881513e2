#include "pages/result_views.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "editor/text_reader.h"
#include "pages/source_search.h"
#include "sequence/orf_scan.h"
#include "sequence/sequence.h"

namespace mirelta {

namespace {

using Position = std::int64_t;

/// Bytes [from, to) of `input`: where they lie when they lie in one block, else copied to room
/// of this thread's own. Makers may run on several threads at once (a save on a worker thread
/// while the page is drawn), so they read no span that a buffer made on demand would reuse.
std::string_view Part(const PieceTable& input, Position from, Position to) {
  if (const std::string_view direct = input.Direct(from, to); !direct.empty()) return direct;
  thread_local std::string part;
  part.resize(static_cast<std::size_t>(to - from));
  CopyBytes(input, from, to, part.data());
  return part;
}

}  // namespace

ResultMaker MakerOf(ResultFunction function, PieceTable input,
                    std::shared_ptr<const ReversedLines> reversedLines) {
  const Position length = input.Length();
  // The snapshot lives in the maker, which the editor's view keeps.
  auto snapshot = std::make_shared<const PieceTable>(std::move(input));
  switch (function) {
    case ResultFunction::kReverse:
    case ResultFunction::kReverseComplement: {
      const bool complement = function == ResultFunction::kReverseComplement;
      if (reversedLines) {
        const Position heldLength = reversedLines->Length();
        return {heldLength, [snapshot, reversedLines, complement](Position from, Position to,
                                                                  char* out) {
                  reversedLines->Write(from, to, out, [&](Position a, Position b) {
                    // Reversed in one pass by the vector kernel; lines are runs of it.
                    thread_local std::string reversed;
                    const std::string_view part = Part(*snapshot, a, b);
                    reversed.resize(part.size());
                    ReversePiece(part, 0, part.size(), reversed.data());
                    return std::string_view(reversed);
                  });
                  const auto count = static_cast<std::size_t>(to - from);
                  if (complement) MapPiece(ByteMap::kComplement, {out, count}, 0, count, out);
                }};
      }
      return {length, [snapshot, length, complement](Position from, Position to,
                                                               char* out) {
                // Bytes [from, to) of the reversal are the bytes [length - to, length - from).
                const std::string_view part = Part(*snapshot, length - to, length - from);
                const auto count = static_cast<std::size_t>(to - from);
                ReversePiece(part, 0, count, out);
                if (complement) MapPiece(ByteMap::kComplement, {out, count}, 0, count, out);
              }};
    }
    case ResultFunction::kComplement:
      return {length, [snapshot](Position from, Position to, char* out) {
                const std::string_view part = Part(*snapshot, from, to);
                MapPiece(ByteMap::kComplement, part, 0, part.size(), out);
              }};
    case ResultFunction::kFrame1:
    case ResultFunction::kFrame2:
    case ResultFunction::kFrame3: {
      const Position first = FirstCodonOf(function);
      return {length / 3, [snapshot, length, first](Position from, Position to,
                                                              char* out) {
                // Codon k covers first + 3k .. first + 3k + 2; one cut short by the end gives X.
                const Position begin = std::min(length, first + 3 * from);
                const Position end = std::min(length, first + 3 * to);
                const std::string_view part = Part(*snapshot, begin, end);
                TranslationPiece(part, 1, 0, static_cast<std::size_t>(to - from), out);
              }};
    }
  }
  return {0, {}};
}

std::optional<std::size_t> FindPatternInResult(
    ResultFunction function, const PieceTable& input, const PieceTable& result,
    std::string_view pattern, std::size_t from,
    const std::shared_ptr<const ReversedLines>& reversedLines) {
  const Position length = input.Length();
  switch (function) {
    case ResultFunction::kComplement:
      // The complement maps bytes one to one and keeps their case, so the pattern occurs in
      // the complement where its complement occurs in the input.
      return FindPatternIn(input, ComplementSequence(pattern), from);
    case ResultFunction::kReverse:
    case ResultFunction::kReverseComplement: {
      // A reversal of a text with line breaks holds more of them than the text. A pattern
      // without line breaks matches within one line, which the reversal's lines tell where it
      // is; another one is searched for as the reversal is made.
      const bool lines = result.Length() != length;
      if (lines && (!reversedLines || pattern.find_first_of("\r\n") != std::string_view::npos))
        break;
      const auto first = static_cast<Position>(std::max<std::size_t>(from, 1) - 1);
      if (first >= result.Length()) return std::nullopt;
      if (pattern.empty()) return static_cast<std::size_t>(first + 1);
      // Result bytes [p, p + m) are input bytes [length - p - m, length - p) turned (in a text
      // without line breaks); the first match from `first` on is the last match in the input
      // that ends by length - first.
      std::string turned = function == ResultFunction::kReverse ? std::string(pattern)
                                                                : ComplementSequence(pattern);
      std::reverse(turned.begin(), turned.end());
      const Position end = lines ? reversedLines->SourceEnd(first) : length - first;
      const auto match = FindLastPatternIn(input, turned, end);
      if (!match) return std::nullopt;
      const auto at = static_cast<Position>(*match - 1);
      const auto size = static_cast<Position>(pattern.size());
      return static_cast<std::size_t>(
                 lines ? reversedLines->PositionOf(at, size) : length - at - size) + 1;
    }
    case ResultFunction::kFrame1:
    case ResultFunction::kFrame2:
    case ResultFunction::kFrame3:
      break;
  }
  return FindPatternIn(result, pattern, from);
}

OrfResult FindOrfInResult(ResultFunction function, const PieceTable& input,
                          const PieceTable& result, std::size_t from,
                          const std::shared_ptr<const ReversedLines>& reversedLines,
                          Position window) {
  OrfScan scan;
  ScanOrfInResult(function, input, result, from, scan, reversedLines, window);
  return scan.Result();
}

bool ScanOrfInResult(ResultFunction function, const PieceTable& input, const PieceTable& result,
                     std::size_t from, OrfScan& scan,
                     const std::shared_ptr<const ReversedLines>& reversedLines,
                     Position window) {
  const bool reversal =
      function == ResultFunction::kReverse || function == ResultFunction::kReverseComplement;
  const Position length = input.Length();
  const bool lines = result.Length() != length;
  if (!reversal || (lines && !reversedLines)) return ScanOrfIn(result, from, scan);
  const auto first = static_cast<Position>(std::max<std::size_t>(from, 1) - 1);
  if (first >= result.Length()) return false;
  // The result's bytes are the input's read backwards (complemented for a reverse complement),
  // with 2 bytes more after each run of line breaks (a reversed CR LF pair is held as two).
  // They are scanned in the input a window at a time from the start of the line that holds
  // `first`, which lies `shift` bytes further on in the result.
  Position turnedFirst = first;
  std::size_t shift = 0;
  if (lines) {
    const Position line = reversedLines->LineAt(first).source;
    const Position start = reversedLines->LineOf(line).start;
    turnedFirst = length - reversedLines->SourceEnd(start);
    shift = static_cast<std::size_t>(start - turnedFirst);
  }
  for (Position at = turnedFirst; at < length;) {
    // Each window reaches 2 bytes past the codons it takes, for the codons that start there.
    const Position end = std::min(length, at + window + 2);
    const Position codonsEnd = end == length ? length : end - 2;
    if (ScanOrfTurned(Part(input, length - end, length - at), static_cast<std::size_t>(at),
                      static_cast<std::size_t>(at), static_cast<std::size_t>(codonsEnd),
                      static_cast<std::size_t>(first), shift,
                      function == ResultFunction::kReverseComplement, scan)) {
      return true;
    }
    at = codonsEnd;
  }
  return false;
}

}  // namespace mirelta
