#include "sequence/piece_cleanup.h"

#include "sequence/dispatch.h"

namespace mirelta {

namespace {

bool IsContent(unsigned char byte) { return byte > ' '; }
bool IsLineBreak(unsigned char byte) { return byte == '\r' || byte == '\n'; }

}  // namespace

static_assert(kPieceCleanupSlack >= kCleanSlack);

char* PieceCleanup::Clean(std::string_view piece, char* out) {
  if (piece.empty()) return place_ == Place::kHeader ? nullptr : out;
  if (place_ == Place::kStart) {
    place_ = piece.front() == '>' ? Place::kHeader : Place::kBody;
  }
  if (place_ == Place::kHeader) {
    const std::size_t lineBreak = piece.find_first_of("\r\n");
    if (lineBreak == std::string_view::npos) return out;
    place_ = Place::kBody;
    piece.remove_prefix(lineBreak + 1);
    if (piece.empty()) return out;
  }
  char* end = ActiveKernels().keepContent(piece, out);
  if (end == nullptr) return CleanByteByByte(piece, out);
  // No control byte in the piece. A run with one that the last piece ended in goes on over
  // blanks: content next keeps it.
  const std::size_t first = piece.find_first_not_of(' ');
  if (runHasControl_ && first != std::string_view::npos &&
      IsContent(static_cast<unsigned char>(piece[first]))) {
    return nullptr;
  }
  // Then only the last bytes that are not blanks tell where the piece ends.
  const std::size_t last = piece.find_last_not_of(' ');
  if (last == std::string_view::npos) {
    if (run_ == Run::kContent) run_ = Run::kAfterContent;
  } else {
    run_ = IsLineBreak(static_cast<unsigned char>(piece[last])) ? Run::kNone
           : last + 1 == piece.size()                           ? Run::kContent
                                                                : Run::kAfterContent;
    runHasControl_ = false;
  }
  return end;
}

char* PieceCleanup::CleanByteByByte(std::string_view piece, char* out) {
  for (const char byte : piece) {
    const auto value = static_cast<unsigned char>(byte);
    if (IsContent(value)) {
      // A control byte between content in one line stays unless a row ends beside it.
      if (run_ == Run::kAfterContent && runHasControl_) return nullptr;
      *out++ = byte;
      run_ = Run::kContent;
      runHasControl_ = false;
    } else if (IsLineBreak(value)) {
      run_ = Run::kNone;  // a run that holds a line break goes whole
      runHasControl_ = false;
    } else if (run_ == Run::kContent || run_ == Run::kAfterContent) {
      run_ = Run::kAfterContent;
      runHasControl_ = runHasControl_ || value != ' ';
    }
    // Otherwise the run touches the start of a line: it goes whole.
  }
  return out;
}

}  // namespace mirelta
