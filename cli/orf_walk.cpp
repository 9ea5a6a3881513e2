#include "cli/orf_walk.h"

#include <algorithm>
#include <string>

#include "sequence/orf_scan.h"

namespace mirelta::cli {

namespace {

/// The reverse complement of a text, made a chunk at a time where a scan reads it, so that no
/// copy of the whole record is needed.
class ReverseStrand {
 public:
  explicit ReverseStrand(std::string_view text) : text_(text) {}

  std::size_t size() const { return text_.size(); }

  /// FindOrf over the reverse complement.
  OrfResult FindOrf(std::size_t from, const OrfCodons& codons) {
    OrfScan scan;
    for (std::size_t at = std::max<std::size_t>(from, 1) - 1; at < text_.size();) {
      if (at < chunkStart_ || at >= ScannedEnd()) Make(at);
      const std::size_t end = ScannedEnd();
      if (ScanOrfWindow(chunk_, chunkStart_, at, end, scan, codons)) break;
      at = end;
    }
    return scan.Result();
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  /// Where the codons that the chunk holds whole end: 2 bytes before its end, or the text's end.
  std::size_t ScannedEnd() const {
    const std::size_t chunkEnd = chunkStart_ + chunk_.size();
    return chunkEnd == text_.size() ? chunkEnd : chunkEnd - std::min<std::size_t>(chunkEnd, 2);
  }

  /// Makes the chunk of the strand from 0-based position `start` on.
  void Make(std::size_t start) {
    const std::size_t end = std::min(text_.size(), start + kChunk + 2);
    chunk_.resize(end - start);
    ReversePiece(text_, start, end, chunk_.data());
    MapPiece(ByteMap::kComplement, chunk_, 0, chunk_.size(), chunk_.data());
    chunkStart_ = start;
  }

  std::string_view text_;
  std::string chunk_;
  std::size_t chunkStart_ = 0;
};

}  // namespace

void WalkOrfs(std::string_view text, const OrfWalkSettings& settings,
              const std::function<void(const OrfRow&)>& report) {
  std::size_t number = 0;
  auto walk = [&](auto find, auto toRow) {
    for (std::size_t from = 1;;) {
      const OrfResult result = find(from);
      if (!result.orf) return;
      if (result.orf->length >= settings.minLength) report(toRow(*result.orf, ++number));
      from = *result.lastStart + 1;
    }
  };
  walk([&](std::size_t from) { return FindOrf(text, from, settings.codons); },
       [](const Orf& orf, std::size_t n) {
         return OrfRow{orf.start, orf.start + orf.length - 1, '+', n};
       });
  if (!settings.bothStrands) return;
  ReverseStrand reverse(text);
  // Positions p..q (1-based) of the reverse complement are n + 1 - q..n + 1 - p forward.
  const std::size_t size = text.size();
  walk([&](std::size_t from) { return reverse.FindOrf(from, settings.codons); },
       [size](const Orf& orf, std::size_t n) {
         return OrfRow{size + 2 - orf.start - orf.length, size + 1 - orf.start, '-', n};
       });
}

}  // namespace mirelta::cli
