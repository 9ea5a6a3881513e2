#include "cli/orf_walk.h"

#include <string>

namespace mirelta::cli {

namespace {

/// The walk over one strand; `toRow` turns an ORF of `strand` into a row.
template <class ToRow>
void WalkStrand(std::string_view strand, const OrfWalkSettings& settings, std::size_t& number,
                const std::function<void(const OrfRow&)>& report, ToRow toRow) {
  for (std::size_t from = 1;;) {
    const OrfResult result = FindOrf(strand, from, settings.codons);
    if (!result.orf) return;
    if (result.orf->length >= settings.minLength) report(toRow(*result.orf, ++number));
    from = *result.lastStart + 1;
  }
}

}  // namespace

void WalkOrfs(std::string_view text, const OrfWalkSettings& settings,
              const std::function<void(const OrfRow&)>& report) {
  std::size_t number = 0;
  WalkStrand(text, settings, number, report, [](const Orf& orf, std::size_t n) {
    return OrfRow{orf.start, orf.start + orf.length - 1, '+', n};
  });
  if (!settings.bothStrands) return;
  std::string reverse(text.size(), '\0');
  ReversePiece(text, 0, text.size(), reverse.data());
  MapPiece(ByteMap::kComplement, reverse, 0, reverse.size(), reverse.data());
  // Positions p..q (1-based) of the reverse complement are n + 1 - q..n + 1 - p forward.
  const std::size_t size = text.size();
  WalkStrand(reverse, settings, number, report, [size](const Orf& orf, std::size_t n) {
    return OrfRow{size + 2 - orf.start - orf.length, size + 1 - orf.start, '-', n};
  });
}

}  // namespace mirelta::cli
