#include "sequence/piece_cleanup.h"

#include "sequence/dispatch.h"

namespace mirelta {

static_assert(kPieceCleanupSlack >= kCleanSlack);

char* PieceCleanup::Clean(std::string_view piece, char* out) {
  if (piece.empty()) return place_ == Place::kHeader ? nullptr : out;
  if (place_ == Place::kStart && !piece.empty()) {
    place_ = piece.front() == '>' ? Place::kHeader : Place::kBody;
  }
  if (place_ == Place::kHeader) {
    const std::size_t lineBreak = piece.find_first_of("\r\n");
    if (lineBreak == std::string_view::npos) return out;
    place_ = Place::kBody;
    piece.remove_prefix(lineBreak + 1);
  }
  return ActiveKernels().keepContent(piece, out);
}

}  // namespace mirelta
