#include "sequence/piece_cleanup.h"

#include <algorithm>
#include <cstring>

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

namespace {

SpanReader ReaderOf(std::string_view text) {
  return [text](std::size_t at, std::size_t most) { return text.substr(at, most); };
}

}  // namespace

std::optional<std::size_t> TextCleanup::Length(const SpanReader& read, std::size_t length) {
  std::string buffer(kPiece + kPieceCleanupSlack, '\0');
  PieceCleanup cleanup;
  std::size_t cleaned = 0;
  for (std::size_t at = 0; at < length;) {
    const std::string_view piece = read(at, std::min(kPiece, length - at));
    const char* end = cleanup.Clean(piece, buffer.data());
    if (end == nullptr) return std::nullopt;
    cleaned += static_cast<std::size_t>(end - buffer.data());
    at += piece.size();
  }
  if (cleanup.Clean({}, buffer.data()) == nullptr) return std::nullopt;
  return cleaned;
}

std::optional<std::size_t> TextCleanup::Length(std::string_view text) {
  return Length(ReaderOf(text), text.size());
}

TextCleanup::TextCleanup(std::string_view text) : TextCleanup(ReaderOf(text), text.size()) {}

void TextCleanup::Next(std::size_t count, char* out) {
  while (cleaned_.size() - handedOut_ < count && consumed_ < length_) {
    // Moves what is left to the front, then cleans the next piece after it.
    cleaned_.erase(0, handedOut_);
    handedOut_ = 0;
    const std::size_t left = cleaned_.size();
    const std::string_view piece = read_(consumed_, std::min(kPiece, length_ - consumed_));
    cleaned_.resize(left + piece.size() + kPieceCleanupSlack);
    const char* end = cleanup_.Clean(piece, cleaned_.data() + left);
    cleaned_.resize(end ? static_cast<std::size_t>(end - cleaned_.data()) : left);
    consumed_ += piece.size();
  }
  const std::size_t given = std::min(count, cleaned_.size() - handedOut_);
  std::memcpy(out, cleaned_.data() + handedOut_, given);
  handedOut_ += given;
}

}  // namespace mirelta
