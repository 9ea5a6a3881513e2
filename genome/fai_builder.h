// Builds the .fai index of a FASTA or FASTQ file from its bytes, fed in blocks of any size, in
// one pass, with the rules of samtools faidx and fqidx (1.16): the first line that is not blank
// says the format ('>' FASTA, '@' FASTQ); a record's name is its header line's first word; its
// length counts the printable bytes of its lines (blanks and CR are not bases); every line of a
// record but the last is as long as the first in bytes, and only blank lines (or a lone CR) may
// follow a shorter one. A FASTQ quality is read line by line until it has as many printable
// bytes as the sequence, in lines no longer than the sequence's, a shorter one only last; lines
// without a printable byte may follow it, and after a blank line only a record or blank lines.
// A FASTA record without a line is left out unless it is the last (an error); a second record of
// a name is left out with a warning. Anything else that samtools refuses is a GenomeError naming
// the line and the record.
//
// The work per line is small: in a record whose lines so far were full lines of printable bytes,
// each next line is checked in place, a vector compare of its bytes and one look at the byte
// where its line break must be; only other lines are searched for their line break.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "genome/fai_index.h"

namespace mirelta::genome {

class FaiBuilder {
 public:
  /// `file` names the input in the errors and warnings.
  explicit FaiBuilder(std::string file);

  /// The next bytes of the file. Throws GenomeError.
  void Feed(std::string_view bytes);
  /// The index, once every byte was fed. Throws GenomeError.
  FaiIndex Finish();

  /// What samtools warns of: the records left out for their name.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  enum class Phase {
    kStart,         // before the first line that is not blank
    kFastaLines,    // the lines of a FASTA record
    kFastqLines,    // the sequence lines of a FASTQ record
    kFastqQuality,  // its quality lines, and lines without a printable byte after them
    kFastqBetween,  // after a blank line that follows a complete FASTQ record
  };
  enum class LineKind {
    kHeader, kSequence, kQuality, kSeparator, kBlank,
    kLoneCr,  // taken as blank where a CR LF line may be: a CR must then be the whole line
  };

  /// Starts the line whose first byte is `first`, at file offset `at`.
  void StartLine(char first, std::uint64_t at);
  /// Adds the bytes [begin, end) of the current line (no line break among them).
  void TakeBytes(const char* begin, const char* end);
  /// Ends the current line.
  void EndLine();
  /// Steps over the full lines of a record of full lines of printable bytes at `p`; returns
  /// where it stopped, at the start of a line.
  const char* SkipFullLines(const char* p, const char* end);

  /// Starts the record of the header line just read.
  void StartRecord();
  /// Whether the FASTQ record's quality has all its letters.
  bool QualityComplete() const { return qualityLines_ > 0 && quality_ == entry_.length; }
  void EndFastaRecord(bool last);
  void AddRecord();
  [[noreturn]] void Fail(const std::string& reason) const;
  [[noreturn]] void FailAtLine(const std::string& reason) const;

  std::string file_;
  Phase phase_ = Phase::kStart;
  SequenceFormat format_ = SequenceFormat::kFasta;
  FaiIndex index_;
  std::vector<std::string> warnings_;
  std::uint64_t position_ = 0;    // file offset of the next byte fed
  std::uint64_t lineNumber_ = 1;  // of the current line, from 1

  // The line being read.
  bool inLine_ = false;
  LineKind kind_ = LineKind::kBlank;
  char lastByte_ = 0;
  std::uint64_t lineStart_ = 0;
  std::uint64_t lineBytes_ = 0;     // without its line break
  std::uint64_t linePrintable_ = 0;  // bytes 33 to 126
  std::string headerName_;          // header: the name read so far
  int nameState_ = 0;               // header: 0 blanks before the name, 1 in it, 2 after it

  // The record being read.
  bool inRecord_ = false;
  std::string name_;
  std::uint64_t recordLine_ = 0;  // line number of its header
  FaiEntry entry_;
  std::uint64_t lines_ = 0;        // its sequence lines
  bool shortLineSeen_ = false;     // a line shorter than the first: only blank lines may follow
  bool fullLinesOnly_ = false;     // every line so far was lineBases printable bytes and LF
  std::uint64_t quality_ = 0;      // FASTQ: quality letters so far
  std::uint64_t qualityLines_ = 0;
};

}  // namespace mirelta::genome
