/*
 * Turns a stream of FASTA or FASTQ bytes into index entries with a state machine over lines. Feed
 * cuts the bytes into lines: StartLine settles a line's kind from its first byte and the phase,
 * TakeBytes gathers its counts, and EndLine applies them to the record and moves the phase. A line
 * may span several Feed calls, so its state lives in members. Finish must come last, as it closes
 * the final line and record and gives the index away.
 */
#include "genome/fai_builder.h"

#include <cstring>

#include "genome/genome_error.h"
#include "genome/printable_bytes.h"

namespace mirelta::genome {

namespace {

/// C's isspace in the C locale: what ends a record's name.
bool IsSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

std::string Shown(char byte) {
  if (byte == '\n') return "a line break";
  if (IsPrintable(byte)) return std::string("'") + byte + "'";
  return "byte " + std::to_string(static_cast<unsigned char>(byte));
}

}  // namespace

FaiBuilder::FaiBuilder(std::string file) : file_(std::move(file)) {}

void FaiBuilder::Fail(const std::string& reason) const { throw GenomeError(file_, reason); }

void FaiBuilder::FailAtLine(const std::string& reason) const {
  std::string where = "line " + std::to_string(lineNumber_);
  if (inRecord_) where += ", record '" + name_ + "'";
  Fail(where + ": " + reason);
}

void FaiBuilder::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // Offsets within this call are counted from here; position_ itself moves only at the end.
  const std::uint64_t base = position_;
  while (p < end) {
    if (!inLine_) {
      // Only the start of a line can be skipped from, and only after a first line with a regular
      // layout.
      if (phase_ == Phase::kFastaLines && fullLinesOnly_ && !shortLineSeen_) {
        p = SkipFullLines(p, end);
        if (p == end) break;
      }
      StartLine(*p, base + static_cast<std::uint64_t>(p - bytes.data()));
    }
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* stop = found ? static_cast<const char*>(found) : end;
    TakeBytes(p, stop);
    // The line goes on in the next call: inLine_ stays true, so StartLine is not run again for it.
    if (!found) break;
    EndLine();
    p = stop + 1;
  }
  position_ = base + bytes.size();
}

// For lines of 60 bases and LF the width is 61 and the break is looked for at p[60]; with CR LF
// the width is 62, with CR at p[60] and LF at p[61]. The line that stops the loop, or one cut by
// the end of the bytes, is left to the ordinary path, which also reports its faults. The counters
// are brought up to date as EndLine would have done.
const char* FaiBuilder::SkipFullLines(const char* p, const char* end) {
  const std::uint64_t width = entry_.lineWidth;
  const std::uint64_t bases = entry_.lineBases;
  const bool cr = width == bases + 2;  // CR LF line breaks
  std::uint64_t lines = 0;
  while (static_cast<std::uint64_t>(end - p) >= width) {
    // '>' is printable, but starts a header line.
    if (*p == '>' || p[width - 1] != '\n' || (cr && p[bases] != '\r') || !AllPrintable(p, bases)) {
      break;
    }
    p += width;
    ++lines;
  }
  entry_.length += lines * bases;
  lines_ += lines;
  lineNumber_ += lines;
  return p;
}

void FaiBuilder::StartLine(char first, std::uint64_t at) {
  inLine_ = true;
  lineStart_ = at;
  lineBytes_ = 0;
  linePrintable_ = 0;
  const bool blank = first == '\n';
  switch (phase_) {
    case Phase::kStart:
      if (blank) {
        kind_ = LineKind::kBlank;
      } else if (first == '\r') {
        kind_ = LineKind::kLoneCr;
      } else if (first == '>' || first == '@') {
        format_ = first == '>' ? SequenceFormat::kFasta : SequenceFormat::kFastq;
        // The index was made before the format was known, so it is replaced while still empty.
        index_ = FaiIndex(format_);
        kind_ = LineKind::kHeader;
      } else {
        FailAtLine("a FASTA or FASTQ file starts with '>' or '@', not " + Shown(first));
      }
      break;
    case Phase::kFastaLines:
      // Tested before the short line rule, because a header may follow a line of any length.
      if (first == '>') {
        kind_ = LineKind::kHeader;
      } else if (blank) {
        kind_ = LineKind::kBlank;
      } else if (shortLineSeen_ && first == '\r') {
        kind_ = LineKind::kLoneCr;
      } else if (shortLineSeen_) {
        FailAtLine("a line after a shorter line, which only the last line of a record may be");
      } else {
        kind_ = LineKind::kSequence;
      }
      break;
    case Phase::kFastqLines:
      // A '+' at the start of a line ends the sequence whatever the length of the line before it.
      if (first == '+') {
        kind_ = LineKind::kSeparator;
      } else if (shortLineSeen_) {
        FailAtLine("expected the '+' line after a line shorter than the first, found " +
                   Shown(first));
      } else if (blank) {
        FailAtLine("a blank line in the sequence");
      } else {
        kind_ = LineKind::kSequence;
      }
      break;
    case Phase::kFastqQuality:
      if (blank && !QualityComplete()) FailAtLine("a blank line in the quality");
      // '@' is also a quality letter, so it starts a header only once the quality is complete.
      // Until then the line is read as quality.
      kind_ = blank                                     ? LineKind::kBlank
              : first == '@' && QualityComplete()       ? LineKind::kHeader
                                                        : LineKind::kQuality;
      break;
    case Phase::kFastqBetween:
      if (blank) {
        kind_ = LineKind::kBlank;
      } else if (first == '\r') {
        kind_ = LineKind::kLoneCr;
      } else if (first == '@') {
        kind_ = LineKind::kHeader;
      } else {
        FailAtLine("after a complete record and a blank line, a line that starts with " +
                   Shown(first) + ", not '@'");
      }
      break;
  }
  if (kind_ == LineKind::kHeader) {
    // The new name is gathered apart from name_, which still belongs to the previous record until
    // EndLine has closed that one.
    headerName_.clear();
    nameState_ = 0;
  }
}

// Runs at the end of the header line, when lineStart_ and lineBytes_ still describe it. For a
// header of 5 bytes at offset 0 the sequence starts at byte 6, past the line break.
void FaiBuilder::StartRecord() {
  inRecord_ = true;
  name_ = headerName_;
  recordLine_ = lineNumber_;
  entry_ = FaiEntry();
  entry_.name = name_;
  entry_.offset = lineStart_ + lineBytes_ + 1;
  lines_ = 0;
  shortLineSeen_ = false;
  fullLinesOnly_ = false;
  quality_ = 0;
  qualityLines_ = 0;
}

void FaiBuilder::TakeBytes(const char* begin, const char* end) {
  // A piece is empty when a line break comes first in the bytes; end[-1] below needs at least one
  // byte.
  if (begin == end) return;
  switch (kind_) {
    case LineKind::kHeader:
      // The name: the first word after the '>' or '@', blanks before it skipped; a NUL ends
      // it too, as it ends samtools' C string.
      for (const char* p = lineBytes_ == 0 ? begin + 1 : begin; p < end && nameState_ < 2; ++p) {
        if (IsSpace(*p) || *p == '\0') {
          // State 0 passes over blanks before the name, and a blank after it ends it. The state is
          // kept between calls, so a name cut by the end of a block is joined again.
          if (nameState_ == 1 || *p == '\0') nameState_ = 2;
          continue;
        }
        nameState_ = 1;
        headerName_ += *p;
      }
      break;
    case LineKind::kSequence:
    case LineKind::kQuality:
      linePrintable_ += CountPrintable(begin, end);
      break;
    default:
      break;
  }
  lineBytes_ += static_cast<std::uint64_t>(end - begin);
  lastByte_ = end[-1];
}

void FaiBuilder::EndLine() {
  inLine_ = false;
  const std::uint64_t width = lineBytes_ + 1;  // a last line without a line break counts one
  switch (kind_) {
    case LineKind::kHeader:
      // The previous record must be closed before StartRecord resets its entry and counts. A FASTQ
      // record was already added with its last quality letter.
      if (phase_ == Phase::kFastaLines) EndFastaRecord(false);
      StartRecord();
      phase_ = format_ == SequenceFormat::kFasta ? Phase::kFastaLines : Phase::kFastqLines;
      break;
    case LineKind::kBlank:
      // A blank line counts as a short one, even right after the header: no sequence line may
      // follow it in this record.
      if (phase_ == Phase::kFastaLines) shortLineSeen_ = true;
      // StartLine has already refused a blank line before the quality is complete.
      if (phase_ == Phase::kFastqQuality) phase_ = Phase::kFastqBetween;
      break;
    case LineKind::kLoneCr:
      if (lineBytes_ != 1) FailAtLine("a carriage return not followed by a line break");
      break;
    case LineKind::kSequence:
      if (lines_ == 0) {
        entry_.lineBases = linePrintable_;
        entry_.lineWidth = width;
        // Lines of printable bytes and LF or CR LF can be stepped over (SkipFullLines).
        const std::uint64_t rest = lineBytes_ - linePrintable_;
        // Set from the first line alone, so SkipFullLines has to check each later line itself. A
        // first line with a blank inside it rules out skipping for the whole record.
        fullLinesOnly_ = linePrintable_ > 0 && (rest == 0 || (rest == 1 && lastByte_ == '\r'));
      } else if (width > entry_.lineWidth) {
        FailAtLine("a line of " + std::to_string(width) + " bytes in a record whose first line " +
                   "has " + std::to_string(entry_.lineWidth) + " (line breaks included)");
      } else if (width < entry_.lineWidth) {
        shortLineSeen_ = true;
      }
      entry_.length += linePrintable_;
      ++lines_;
      break;
    case LineKind::kSeparator:
      // The quality starts after the whole separator line, whatever follows its '+'.
      entry_.qualOffset = lineStart_ + width;
      phase_ = Phase::kFastqQuality;
      break;
    case LineKind::kQuality: {
      if (width > entry_.lineWidth) {
        FailAtLine("a quality line of " + std::to_string(width) + " bytes, longer than the " +
                   "sequence's lines of " + std::to_string(entry_.lineWidth));
      }
      // A record is complete with its last quality letter; lines without any may follow.
      const bool wasComplete = QualityComplete();
      quality_ += linePrintable_;
      ++qualityLines_;
      if (quality_ > entry_.length) {
        FailAtLine("more quality letters than the sequence's " + std::to_string(entry_.length) +
                   " bases");
      }
      // For 150 bases in lines of 60, quality lines of 60, 60 and 30 pass, as the short one brings
      // the total to 150. Lines of 60 and 50 fail, with 110 of 150 letters.
      if (quality_ < entry_.length && width < entry_.lineWidth) {
        FailAtLine("a quality line shorter than the sequence's lines before the quality is "
                   "complete (" + std::to_string(quality_) + " of " +
                   std::to_string(entry_.length) + " letters)");
      }
      // Adds the record only on the line that completes it; later lines without a letter would
      // otherwise add it again as a duplicate.
      if (!wasComplete && QualityComplete()) AddRecord();
      break;
    }
  }
  // Advanced last, so that errors and recordLine_ name the line just ended.
  ++lineNumber_;
}

void FaiBuilder::EndFastaRecord(bool last) {
  // Lines count here, not bases: a record whose only line has no printable byte is kept with
  // length 0.
  if (lines_ > 0) {
    AddRecord();
  } else if (last) {
    Fail("record '" + name_ + "' (line " + std::to_string(recordLine_) +
         "), the last of the file, has no sequence line");
  }
  // A record without a line followed by another is left out, as samtools does.
}

void FaiBuilder::AddRecord() {
  // The entry is passed as a copy, because the quality checks still read entry_.length after the
  // record is added.
  if (!index_.Add(entry_)) {
    warnings_.push_back("line " + std::to_string(recordLine_) + ": a second record named '" +
                        name_ + "' is left out");
  }
}

FaiIndex FaiBuilder::Finish() {
  // An unfinished header never reaches EndLine, so the phase is still that of the record before
  // it, which the switch below then closes.
  if (inLine_ && kind_ == LineKind::kHeader) {
    // A header without a name or a line break at the very end is as if it were not there.
    if (!headerName_.empty()) {
      Fail("record '" + headerName_ + "' (line " + std::to_string(lineNumber_) +
           "), the last of the file, has no sequence");
    }
  } else if (inLine_) {
    EndLine();
  }
  switch (phase_) {
    case Phase::kStart: Fail("no record: the file is empty or blank");
    case Phase::kFastaLines: EndFastaRecord(true); break;
    case Phase::kFastqLines:
      Fail("record '" + name_ + "' (line " + std::to_string(recordLine_) +
           "), the last of the file, ends before its '+' line");
    case Phase::kFastqQuality:
      if (QualityComplete()) break;
      Fail("record '" + name_ + "' (line " + std::to_string(recordLine_) +
           "), the last of the file, ends before its quality is complete (" +
           std::to_string(quality_) + " of " + std::to_string(entry_.length) + " letters)");
    case Phase::kFastqBetween: break;
  }
  // The index is moved out, so the builder is of no use afterwards.
  return std::move(index_);
}

}  // namespace mirelta::genome
