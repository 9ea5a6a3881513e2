// The result pages' texts as functions of a snapshot of the Input text, for an editor to show
// as a view: each makes the bytes of a range of its result on demand, from the part of the
// snapshot that range needs, with the same kernels as the whole results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "editor/piece_table.h"
#include "pages/reversed_lines.h"
#include "editor/text_buffer.h"
#include "sequence/sequence.h"

namespace mirelta {

class OrfScan;

enum class ResultFunction { kReverse, kComplement, kReverseComplement, kFrame1, kFrame2, kFrame3 };

/// Where the first codon of a translation's frame starts in its input: 0, 1 or 2.
inline std::int64_t FirstCodonOf(ResultFunction frame) {
  return static_cast<int>(frame) - static_cast<int>(ResultFunction::kFrame1);
}

struct ResultMaker {
  std::int64_t length;
  MadeBuffer::Maker make;
};

/// The result of `function` of `input`: ReverseSequence, ComplementSequence, the two in turn,
/// or TranslateFrame in frame 1 to 3. A reversed CR LF is LF CR, which an editor holds as two
/// line breaks: the reversal of a text with line breaks is made as an editor holds it from
/// `reversedLines`, the lines of that reversal, which it needs (without them it is ReverseSequence).
ResultMaker MakerOf(ResultFunction function, PieceTable input,
                    std::shared_ptr<const ReversedLines> reversedLines = nullptr);

/// FindPatternIn over `result`, the result of `function` of `input` as MakerOf makes it. Where
/// the function turns each byte into one (reverse, complement), the pattern turned the same way
/// is looked for in `input` itself, backwards for a reversal, so that none of the result's
/// bytes are made; in a reversal of a text with line breaks (`reversedLines`, as MakerOf) a
/// match is put back in the line it lies in. A translation, and a pattern with a line break in
/// such a reversal, are searched as they are made.
std::optional<std::size_t> FindPatternInResult(
    ResultFunction function, const PieceTable& input, const PieceTable& result,
    std::string_view pattern, std::size_t from,
    const std::shared_ptr<const ReversedLines>& reversedLines = nullptr);

/// FindOrfIn over `result`, the result of `function` of `input` as MakerOf makes it (with
/// `reversedLines` as given there). A reversal or reverse complement is scanned in `input`
/// itself, read backwards a `window` of bytes at a time, so that none of the result's bytes are
/// made; the other results are scanned as they are made.
OrfResult FindOrfInResult(ResultFunction function, const PieceTable& input,
                          const PieceTable& result, std::size_t from,
                          const std::shared_ptr<const ReversedLines>& reversedLines = nullptr,
                          std::int64_t window = std::int64_t{64} << 10);
/// FindOrfInResult's scan into `scan`, which may know stop codons from an earlier scan of the
/// same result: true once the ORF is known, false when the scan ran to the end of the result.
bool ScanOrfInResult(ResultFunction function, const PieceTable& input, const PieceTable& result,
                     std::size_t from, OrfScan& scan,
                     const std::shared_ptr<const ReversedLines>& reversedLines = nullptr,
                     std::int64_t window = std::int64_t{64} << 10);

}  // namespace mirelta
