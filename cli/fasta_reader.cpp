#include "cli/fasta_reader.h"

#include <cstdint>
#include <cstring>

#include "cli/cli_error.h"
#include "sequence/dispatch.h"

namespace mirelta::cli {

namespace {

bool IsTrimmed(char byte) { return static_cast<unsigned char>(byte) <= 32; }

/// Whether any byte of [from, to) is one of 0-32, eight bytes at a time: a byte below 33 is the
/// only one whose subtraction of 33 borrows into its top bit while its own top bit is clear.
bool HasControlOrBlank(const char* from, const char* to) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  for (; to - from >= 8; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    if ((word - 33 * kOnes) & ~word & kTops) return true;
  }
  for (; from < to; ++from) {
    if (IsTrimmed(*from)) return true;
  }
  return false;
}

/// Writes the segment [from, to) to `out` with the bytes 0-32 cut from both ends and every
/// blank removed; returns the new end of `out`. `out` may be `from` itself or lie before it.
char* CleanSegment(const char* from, const char* to, char* out) {
  while (from < to && IsTrimmed(*from)) ++from;
  while (to > from && IsTrimmed(to[-1])) --to;
  for (; from < to; ++from) {
    if (*from != ' ') *out++ = *from;
  }
  return out;
}

}  // namespace

FastaReader::FastaReader(ByteSource& source, std::function<void(std::uint64_t)> progress)
    : source_(source), progress_(std::move(progress)), readAhead_(source) {}

void FastaReader::FailBinary(std::uint64_t record) const {
  throw CliError(source_.name(), "binary data (a NUL byte in record " + std::to_string(record) + ")");
}

bool FastaReader::FillBlock() {
  const std::string_view block = readAhead_.Next();
  block_ = block.data();
  begin_ = 0;
  end_ = block.size();
  if (progress_) progress_(readAhead_.bytesRead());
  return end_ > 0;
}

void FastaReader::ReadHeaderLine(std::string& header) {
  header.clear();
  for (;;) {
    if (begin_ == end_ && !FillBlock()) break;
    const char* from = block_ + begin_;
    const auto* lineEnd = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
    const char* to = lineEnd ? lineEnd : block_ + end_;
    header.append(from, to);
    begin_ = static_cast<std::size_t>(to - block_) + (lineEnd ? 1 : 0);
    if (lineEnd) break;
  }
  if (header.find('\0') != std::string::npos) FailBinary(records_ + 1);
}

bool FastaReader::ReadWholeLines(BigBuffer& sequence) {
  // The whole lines before the next header line or the block's end, cleaned in one pass when
  // they hold no control byte but CR and LF: then the cleanup keeps exactly the bytes above 32.
  const char* const block = block_;
  const char* from = block + begin_;
  const char* stop = block + end_;
  if (fasta_) {
    for (const char* search = from; search < stop;) {
      const auto* header =
          static_cast<const char*>(std::memchr(search, '>', static_cast<std::size_t>(stop - search)));
      if (!header) break;
      if (header == from || header[-1] == '\n') {
        stop = header;
        break;
      }
      search = header + 1;
    }
  }
  const bool cut = stop == block + end_;  // the lines go on to the block's end
  const char* linesEnd = stop;
  if (cut) {
    const std::size_t lastBreak = std::string_view(from, static_cast<std::size_t>(stop - from)).rfind('\n');
    linesEnd = lastBreak == std::string_view::npos ? from : from + lastBreak + 1;
  }
  if (linesEnd == from) return !cut || from == stop;
  const std::string_view lines(from, static_cast<std::size_t>(linesEnd - from));
  if (counts_ && ActiveKernels().countContent(lines, *counts_)) {
    begin_ = static_cast<std::size_t>(linesEnd - block);
    return begin_ == end_ || !cut;
  }
  const std::size_t size = sequence.size();
  sequence.reserve(size + static_cast<std::size_t>(linesEnd - from) + kCleanSlack);
  const char* cleanedEnd = ActiveKernels().keepContent(lines, sequence.data() + size);
  if (cleanedEnd) {
    sequence.resize(static_cast<std::size_t>(cleanedEnd - sequence.data()));
    begin_ = static_cast<std::size_t>(linesEnd - block);
    return begin_ == end_ || !cut;
  }
  return ReadWholeLinesOneByOne(sequence);
}

bool FastaReader::ReadWholeLinesOneByOne(BigBuffer& sequence) {
  sequence.reserve(sequence.size() + (end_ - begin_));
  std::size_t size = sequence.size();
  bool whole = true;
  while (begin_ < end_) {
    const char* from = block_ + begin_;
    if (fasta_ && *from == '>') break;
    const auto* lineEnd = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
    if (!lineEnd) {
      whole = false;
      break;
    }
    const char* to = lineEnd > from && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    const auto count = static_cast<std::size_t>(to - from);
    std::memcpy(sequence.data() + size, from, count);
    if (HasControlOrBlank(from, to)) {
      sequence.resize(size + count);
      CleanLine(sequence, size);
      size = sequence.size();
    } else {
      size += count;
    }
    begin_ = static_cast<std::size_t>(lineEnd + 1 - block_);
  }
  sequence.resize(size);
  return whole;
}

void FastaReader::ReadSequenceLine(BigBuffer& sequence) {
  const std::size_t lineStart = sequence.size();
  for (;;) {
    if (begin_ == end_ && !FillBlock()) break;
    const char* from = block_ + begin_;
    const auto* lineEnd = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
    const char* to = lineEnd ? lineEnd : block_ + end_;
    sequence.append(from, static_cast<std::size_t>(to - from));
    begin_ = static_cast<std::size_t>(to - block_) + (lineEnd ? 1 : 0);
    if (lineEnd) break;
  }
  CleanLine(sequence, lineStart);
}

void FastaReader::CleanLine(BigBuffer& sequence, std::size_t lineStart) {
  char* const line = sequence.data() + lineStart;
  char* end = sequence.data() + sequence.size();
  if (end > line && end[-1] == '\r') --end;
  if (!HasControlOrBlank(line, end)) {
    sequence.resize(static_cast<std::size_t>(end - sequence.data()));
    return;
  }
  if (std::memchr(line, '\0', static_cast<std::size_t>(end - line))) FailBinary(records_);
  // A lone CR ends a line too: each piece between CRs is trimmed on its own.
  char* out = line;
  for (char* piece = line;;) {
    char* pieceEnd = static_cast<char*>(std::memchr(piece, '\r', static_cast<std::size_t>(end - piece)));
    if (!pieceEnd) pieceEnd = end;
    out = CleanSegment(piece, pieceEnd, out);
    if (pieceEnd == end) break;
    piece = pieceEnd + 1;
  }
  sequence.resize(static_cast<std::size_t>(out - sequence.data()));
}

bool FastaReader::Next(FastaRecord& record) {
  record.sequence.clear();
  record.header.clear();
  if (!started_) {
    started_ = true;
    if (!FillBlock()) return false;
    fasta_ = block_[0] == '>';
    if (fasta_) {
      ReadHeaderLine(nextHeader_);
      haveNextHeader_ = true;
    }
    record.hasHeader = fasta_;
  } else if (!haveNextHeader_) {
    return false;
  }
  ++records_;
  if (fasta_) {
    record.header.swap(nextHeader_);
    haveNextHeader_ = false;
    // What follows a CR inside the header line is a line of its own, as in the window.
    const std::size_t cr = record.header.find('\r');
    if (cr != std::string::npos) {
      record.sequence.append(record.header.data() + cr + 1, record.header.size() - cr - 1);
      record.header.resize(cr);
      CleanLine(record.sequence, 0);
    }
  }
  for (;;) {
    if (begin_ == end_ && !FillBlock()) break;
    if (fasta_ && block_[begin_] == '>') {
      ReadHeaderLine(nextHeader_);
      haveNextHeader_ = true;
      break;
    }
    if (!ReadWholeLines(record.sequence)) ReadSequenceLine(record.sequence);
    if (onPiece_ && record.sequence.size() >= pieceSize_) {
      const std::size_t kept = onPiece_(record);
      std::memmove(record.sequence.data(), record.sequence.data() + record.sequence.size() - kept, kept);
      record.sequence.resize(kept);
    }
  }
  return true;
}

}  // namespace mirelta::cli
