#include "cli/orf_walk.h"

#include <functional>
#include <string>

#include "sequence/every_orf.h"

namespace mirelta::cli {

namespace {

/// The reverse complement of a text, made a range at a time where the walk reads it, so that
/// no copy of the whole record is needed.
class ReverseStrand {
 public:
  explicit ReverseStrand(std::string_view text) : text_(text) {}

  std::string_view operator()(std::size_t begin, std::size_t end) {
    range_.resize(end - begin);
    ReversePiece(text_, begin, end, range_.data());
    MapPiece(ByteMap::kComplement, range_, 0, range_.size(), range_.data());
    return range_;
  }

 private:
  std::string_view text_;
  std::string range_;
};

}  // namespace

void WalkOrfs(std::string_view text, const OrfWalkSettings& settings,
              const std::function<void(const OrfRow&)>& report) {
  std::size_t number = 0;
  ForEachOrf(text, 1, settings.codons, [&](const Orf& orf) {
    if (orf.length >= settings.minLength) {
      report(OrfRow{orf.start, orf.start + orf.length - 1, '+', ++number});
    }
  });
  if (!settings.bothStrands) return;
  // Positions p..q (1-based) of the reverse complement are n + 1 - q..n + 1 - p forward.
  const std::size_t size = text.size();
  ReverseStrand reverse(text);
  ForEachOrf(size, std::ref(reverse), 1, settings.codons, [&](const Orf& orf) {
    if (orf.length >= settings.minLength) {
      report(OrfRow{size + 2 - orf.start - orf.length, size + 1 - orf.start, '-', ++number});
    }
  });
}

}  // namespace mirelta::cli
