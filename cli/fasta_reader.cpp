#include "cli/fasta_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "cli/cli_error.h"
#include "records/record_error.h"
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

/// The first byte of [from, to) that is one of 0-32, or `to`: the same test as HasControlOrBlank,
/// whose lowest set top bit marks the first such byte, as a borrow only runs upwards.
const char* FirstControlOrBlank(const char* from, const char* to) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  for (; to - from >= 8; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    if (const std::uint64_t found = (word - 33 * kOnes) & ~word & kTops) return from + std::countr_zero(found) / 8;
  }
  while (from < to && !IsTrimmed(*from)) ++from;
  return from;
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

/// The first word of a header line after its ">" or "@": what tables show as the name.
std::string_view FirstWord(std::string_view line) {
  line.remove_prefix(std::min<std::size_t>(1, line.size()));
  std::size_t end = 0;
  while (end < line.size() && !IsTrimmed(line[end])) ++end;
  return line.substr(0, end);
}

}  // namespace

FastaReader::FastaReader(ByteSource& source, std::function<void(std::uint64_t)> progress)
    : source_(source), progress_(std::move(progress)), readAhead_(source) {}

void FastaReader::FailBinary(std::uint64_t record) const {
  throw CliError(source_.name(), "binary data (a NUL byte in record " + std::to_string(record) + ")");
}

void FastaReader::FailRecord(std::uint64_t number, std::string_view name, const std::string& reason) const {
  std::string where = "record " + std::to_string(number);
  if (!name.empty()) where += " (" + std::string(name) + ")";
  throw CliError(source_.name(), where + ": " + reason);
}

bool FastaReader::FillBlock() {
  const std::string_view block = readAhead_.Next();
  block_ = block.data();
  begin_ = 0;
  end_ = block.size();
  if (progress_) progress_(readAhead_.bytesRead());
  return end_ > 0;
}

bool FastaReader::Start() {
  if (!FillBlock()) return false;
  // A byte-order mark only says that the text is UTF-8. Bytes that begin one and then differ
  // begin a plain text.
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t matched = 0;
  while (matched < kByteOrderMark.size() && !AtEnd() && block_[begin_] == kByteOrderMark[matched]) {
    ++begin_;
    ++matched;
  }
  if (matched > 0 && matched < kByteOrderMark.size()) {
    plainStart_.assign(kByteOrderMark.substr(0, matched));
    return true;
  }
  // Blank lines go, and the blanks that begin the first line, which its cleanup would cut as well
  // if it is plain text.
  bool lineStart = true;
  while (!AtEnd()) {
    const char byte = block_[begin_];
    if (byte == '\0' || !IsTrimmed(byte)) {
      fasta_ = lineStart && byte == '>';
      fastq_ = lineStart && byte == '@';
      if (lineStart && !fasta_ && !fastq_) TellFlatFile();
      break;
    }
    lineStart = byte == '\n';
    ++begin_;
  }
  return true;
}

void FastaReader::TellFlatFile() {
  // Enough of the line for NCBI's header of a release file, which names the data bank.
  constexpr std::size_t kTold = 128;
  while (plainStart_.size() < kTold && !AtEnd() && block_[begin_] != '\n') plainStart_ += block_[begin_++];
  const auto format = records::FlatFormatOf(plainStart_);
  if (!format) return;
  flatStart_.swap(plainStart_);
  flatLines_ = std::make_unique<records::LineReader>([this] { return NextFlatBlock(); });
  flatReader_ = records::MakeRecordReader(*format, *flatLines_);
}

std::string_view FastaReader::NextFlatBlock() {
  if (!flatStartGiven_) {
    flatStartGiven_ = true;
    return flatStart_;
  }
  if (begin_ == end_ && !FillBlock()) return {};
  const std::string_view block(block_ + begin_, end_ - begin_);
  begin_ = end_;
  return block;
}

bool FastaReader::NextAnnotated(FastaRecord& record) {
  try {
    if (!flatReader_->Next(record.annotation, record.sequence)) return false;
  } catch (const records::RecordError& error) {
    throw CliError(source_.name(), error.what());
  }
  ++records_;
  record.hasHeader = true;
  record.fastq = false;
  record.annotated = true;
  record.header = record.annotation.Title();
  record.header.insert(record.header.begin(), '>');
  if (!record.annotation.hasSequence && !lettersOptional_) {
    // Appended piece by piece: GCC 12 warns of an overlap in "literal" + string temporaries.
    std::string reason = "holds no sequence, only its length (";
    reason.append(std::to_string(*record.annotation.declaredLength)).append("), as a CONTIG or WGS record does");
    FailRecord(records_, record.annotation.id, reason);
  }
  return true;
}

template <class Text>
void FastaReader::ReadLine(Text& line) {
  while (!AtEnd()) {
    const char* from = block_ + begin_;
    const auto* lineEnd = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
    const char* to = lineEnd ? lineEnd : block_ + end_;
    line.append(from, static_cast<std::size_t>(to - from));
    begin_ = static_cast<std::size_t>(to - block_) + (lineEnd ? 1 : 0);
    if (lineEnd) break;
  }
}

void FastaReader::ReadHeaderLine(std::string& header) {
  header.clear();
  ReadLine(header);
  if (header.find('\0') != std::string::npos) FailBinary(records_ + 1);
}

bool FastaReader::ReadWholeLines(BigBuffer& sequence) {
  // The whole lines before the next header line or the block's end, cleaned in one pass when
  // they hold no control byte but CR and LF: then the cleanup keeps exactly the bytes above 32.
  const char* const block = block_;
  const char* from = block + begin_;
  const char* stop = block + end_;
  if (fasta_) {
    // The next header line is searched for a piece at a time, and each piece searched again for
    // a FASTQ header line while the processor's first cache still holds it.
    constexpr std::ptrdiff_t kPiece = std::ptrdiff_t{16} << 10;
    for (const char* piece = from; piece < stop;) {
      const char* pieceEnd = stop - piece > kPiece ? piece + kPiece : stop;
      for (const char* search = piece; search < pieceEnd;) {
        const auto* header =
            static_cast<const char*>(std::memchr(search, '>', static_cast<std::size_t>(pieceEnd - search)));
        if (!header) break;
        if (header == from || header[-1] == '\n') {
          stop = header;
          break;
        }
        search = header + 1;
      }
      pieceEnd = std::min(pieceEnd, stop);
      CheckNotFastq(from, piece, pieceEnd);
      piece = pieceEnd;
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

void FastaReader::CheckNotFastq(const char* lineStart, const char* from, const char* stop) const {
  for (const char* search = from; search < stop;) {
    const auto* at = static_cast<const char*>(std::memchr(search, '@', static_cast<std::size_t>(stop - search)));
    if (!at) return;
    if (at == lineStart || at[-1] == '\n') {
      const std::string_view line(at, static_cast<std::size_t>(block_ + end_ - at));
      FailRecord(records_ + 1, FirstWord(line), "a FASTQ record in a FASTA file");
    }
    search = at + 1;
  }
}

void FastaReader::ReadSequenceLine(BigBuffer& sequence, std::size_t lineStart) {
  if (fasta_ && !AtEnd()) CheckNotFastq(block_ + begin_, block_ + begin_, block_ + begin_ + 1);
  ReadLine(sequence);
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
  record.quality.clear();
  record.annotated = false;
  if (!started_) {
    started_ = true;
    if (!Start()) return false;
    if (fasta_) {
      ReadHeaderLine(nextHeader_);
      haveNextHeader_ = true;
    }
  } else if (!haveNextHeader_ && !fastq_ && !flatReader_) {
    return false;
  }
  if (flatReader_) return NextAnnotated(record);
  if (fastq_) return NextFastq(record);
  record.hasHeader = fasta_;
  record.fastq = false;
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
  } else if (!plainStart_.empty()) {
    record.sequence.append(plainStart_.data(), plainStart_.size());
    plainStart_.clear();
    ReadSequenceLine(record.sequence, 0);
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

bool FastaReader::NextFastq(FastaRecord& record) {
  record.hasHeader = true;
  record.fastq = true;
  // Blank lines between records are skipped.
  for (;; ++begin_) {
    if (AtEnd()) return false;
    if (block_[begin_] == '\0') FailBinary(records_ + 1);
    if (!IsTrimmed(block_[begin_])) break;
  }
  const std::uint64_t number = records_ + 1;
  if (block_[begin_] != '@') {
    ReadHeaderLine(record.header);
    if (record.header.front() == '>') FailRecord(number, FirstWord(record.header), "a FASTA record in a FASTQ file");
    FailRecord(number, {}, "does not start with '@'");
  }
  ReadHeaderLine(record.header);
  if (record.header.back() == '\r') record.header.pop_back();
  ++records_;
  if (AtEnd()) FailRecord(number, record.name(), "ends before its sequence line");
  ReadSequenceLine(record.sequence);
  if (AtEnd()) FailRecord(number, record.name(), "ends before its '+' line");
  if (block_[begin_] != '+') {
    FailRecord(number, record.name(), "its third line does not start with '+' (a FASTQ record is four lines)");
  }
  ReadLine(record.quality);
  if (std::memchr(record.quality.data(), '\0', record.quality.size())) FailBinary(number);
  record.quality.clear();
  if (AtEnd()) FailRecord(number, record.name(), "ends before its quality line");
  ReadLine(record.quality);
  // The quality letters are '!' to '~': what lies outside them at the ends is the line's end.
  const char* quality = record.quality.data();
  std::size_t first = 0;
  std::size_t last = record.quality.size();
  if (std::memchr(quality, '\0', last)) FailBinary(number);
  while (first < last && IsTrimmed(quality[first])) ++first;
  while (last > first && IsTrimmed(quality[last - 1])) --last;
  std::memmove(record.quality.data(), quality + first, last - first);
  record.quality.resize(last - first);
  if (record.quality.size() != record.sequence.size()) {
    const std::size_t letters = record.quality.size();
    FailRecord(number, record.name(), "quality has " + std::to_string(letters) + (letters == 1 ? " letter" : " letters") +
                                          ", sequence " + std::to_string(record.sequence.size()));
  }
  return true;
}

bool FastaReader::NextInBlock(FastqView& view) {
  if (!fastq_ || begin_ == end_ || block_[begin_] != '@') return false;
  const char* const start = block_ + begin_;
  const char* const stop = block_ + end_;
  const auto* headerEnd = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(stop - start)));
  if (!headerEnd) return false;
  const std::string_view header(start, static_cast<std::size_t>(headerEnd - start));
  if (header.back() == '\r' || header.find('\0') != std::string_view::npos) return false;
  const char* const sequence = headerEnd + 1;
  const char* const sequenceEnd = FirstControlOrBlank(sequence, stop);
  if (sequenceEnd == stop || *sequenceEnd != '\n') return false;
  const char* const plus = sequenceEnd + 1;
  if (plus == stop || *plus != '+') return false;
  const auto* plusEnd = static_cast<const char*>(std::memchr(plus, '\n', static_cast<std::size_t>(stop - plus)));
  if (!plusEnd || std::memchr(plus, '\0', static_cast<std::size_t>(plusEnd - plus))) return false;
  const char* const quality = plusEnd + 1;
  const auto length = static_cast<std::size_t>(sequenceEnd - sequence);
  if (stop - quality <= static_cast<std::ptrdiff_t>(length) || quality[length] != '\n' ||
      FirstControlOrBlank(quality, quality + length) != quality + length) {
    return false;
  }
  view = {header, std::string_view(sequence, length), std::string_view(quality, length)};
  begin_ = static_cast<std::size_t>(quality + length + 1 - block_);
  ++records_;
  return true;
}

}  // namespace mirelta::cli
