// Splits the bytes of one input into records, one at a time, so that memory follows the
// largest record and not the input.
//
// A UTF-8 byte-order mark and blank lines (of bytes 1-32) at the start are skipped. An input
// whose first line then starts with ">" is FASTA: every line that starts with ">" begins a
// record. One whose first line starts with "@" is FASTQ: records of four lines, a header line
// starting with "@", one sequence line, a line starting with "+" and one quality line as long as
// the sequence; blank lines between records are skipped. One whose first line starts with
// "LOCUS" and a blank (or is the header of an NCBI release file) is GenBank, one that starts
// with "ID" and three blanks EMBL: records/ reads their records (record_reader.h), each with its
// annotation, its letters as its sequence and ">ID DESCRIPTION" as its header line, as
// Biopython writes such a record as FASTA. Any other input is plain sequence text: one record
// without a header, in which a later ">" line is sequence text, as the window's Format treats
// it. An empty input has no record.
// Lines end at LF, CR LF or (in FASTA and plain text) a lone CR. A record's sequence is its
// lines with the bytes 0-32 cut from both ends of each, joined, and every blank (space)
// removed; other control bytes inside a line stay. A quality line loses the bytes 0-32 at its
// ends. Reading fails on a NUL byte anywhere (the input is not text), on a FASTQ record that
// ends early or whose quality and sequence differ in length, and on a file that mixes FASTA and
// FASTQ records (a FASTA line that starts with "@", a FASTQ record that starts with ">").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/big_buffer.h"
#include "cli/byte_source.h"
#include "cli/fasta_record.h"
#include "cli/fastq_view.h"
#include "cli/read_ahead.h"
#include "records/line_reader.h"
#include "records/record_reader.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

class FastaReader {
 public:
  /// `progress`, when given, hears the source's bytesRead() after each block read.
  explicit FastaReader(ByteSource& source,
                       std::function<void(std::uint64_t)> progress = nullptr);

  /// The next record into `record` (its buffers reused); false at the end of the input.
  /// Throws CliError naming the input on a read error or a record it cannot read; the
  /// reason then names the record as "record N (NAME): ...".
  bool Next(FastaRecord& record);

  /// For FASTQ, after a first Next: the next record without a copy, when the block read holds
  /// all four of its lines, each ended by LF, with no byte below 33 in its sequence and quality
  /// lines, no CR in its header line and no NUL anywhere, so that its views are exactly what Next
  /// would give. Else false, with nothing read: Next then reads the record. The views stay valid
  /// until the next call of either; each lies in one block, so it holds 2 MB at most.
  bool NextInBlock(FastqView& view);

  /// For a command that takes a sequence piece by piece: from now on, each time a record's
  /// sequence held passes `pieceSize` bytes, `onPiece` takes the record and returns how many of
  /// the last bytes of its sequence to keep; the record then holds only those and what follows.
  /// Memory then stays near `pieceSize` plus a block, whatever the record's size.
  using PieceTaker = std::function<std::size_t(const FastaRecord&)>;
  void TakePieces(std::size_t pieceSize, PieceTaker onPiece) {
    pieceSize_ = pieceSize;
    onPiece_ = std::move(onPiece);
  }

  /// For a command that needs only the counts of a sequence's bytes: from now on, lines that
  /// the cleanup would keep byte for byte above 32 are counted into `counts` instead of being
  /// added to the record's sequence, which keeps only the rest. A record's counts are then
  /// those of its sequence plus what `counts` gained while the record was read.
  void CountLinesInto(BaseCounts& counts) { counts_ = &counts; }

  /// For a command that needs no letters (records, features): GenBank and EMBL records that hold
  /// none are read, with an empty sequence, where they would be an error.
  void AcceptRecordsWithoutLetters() { lettersOptional_ = true; }

 private:
  bool FillBlock();
  /// Whether the block read is used up and no other follows.
  bool AtEnd() { return begin_ == end_ && !FillBlock(); }
  /// Skips a byte-order mark and blank lines, and tells the input's kind from what follows.
  /// False for an empty input.
  bool Start();
  bool NextFastq(FastaRecord& record);
  /// Reads the first bytes of a first line that is neither FASTA nor FASTQ into plainStart_,
  /// and starts the GenBank or EMBL reader when they begin such a record.
  void TellFlatFile();
  /// The input from its first line on, block by block, for the GenBank or EMBL reader.
  std::string_view NextFlatBlock();
  bool NextAnnotated(FastaRecord& record);
  /// Appends one whole line, however many blocks it takes, without its LF, to `line` (a header
  /// line's string or a record's sequence buffer).
  template <class Text>
  void ReadLine(Text& line);
  /// Fails when a line of FASTA that starts in [from, stop) is the header of a FASTQ record;
  /// `lineStart` starts a line, at or before `from`.
  void CheckNotFastq(const char* lineStart, const char* from, const char* stop) const;
  /// Reads the rest of a header line, the ">" included, into `header`.
  void ReadHeaderLine(std::string& header);
  /// Appends the cleaned text of the sequence lines that end inside the block read; stops at a
  /// header line or the block's end, and returns false at a line the block's end cuts.
  bool ReadWholeLines(BigBuffer& sequence);
  /// ReadWholeLines line by line, for lines that hold control bytes.
  bool ReadWholeLinesOneByOne(BigBuffer& sequence);
  /// Appends the cleaned text of one sequence line, however many blocks it takes; the line
  /// cleaned starts at `lineStart` when bytes of it are in `sequence` already.
  void ReadSequenceLine(BigBuffer& sequence, std::size_t lineStart);
  void ReadSequenceLine(BigBuffer& sequence) { ReadSequenceLine(sequence, sequence.size()); }
  /// Cleans the line appended from `lineStart` on, in place.
  void CleanLine(BigBuffer& sequence, std::size_t lineStart);
  [[noreturn]] void FailBinary(std::uint64_t record) const;
  /// Fails with "record `number` (`name`): `reason`"; without the name when it is empty.
  [[noreturn]] void FailRecord(std::uint64_t number, std::string_view name, const std::string& reason) const;

  ByteSource& source_;
  std::function<void(std::uint64_t)> progress_;
  ReadAhead readAhead_;
  const char* block_ = nullptr;  // the block last read, of the source's blockSize() at most
  std::size_t begin_ = 0;  // unread bytes of block_: [begin_, end_)
  std::size_t end_ = 0;
  bool started_ = false;
  bool fasta_ = false;
  bool fastq_ = false;
  std::string plainStart_;  // the first bytes of a plain text, taken while telling its kind
  bool haveNextHeader_ = false;
  std::string nextHeader_;
  std::uint64_t records_ = 0;
  std::size_t pieceSize_ = 0;
  PieceTaker onPiece_;
  BaseCounts* counts_ = nullptr;
  std::string flatStart_;  // the first bytes of a GenBank or EMBL input, taken while telling its kind
  bool flatStartGiven_ = false;
  std::unique_ptr<records::LineReader> flatLines_;    // set for GenBank and EMBL input
  std::unique_ptr<records::RecordReader> flatReader_;
  bool lettersOptional_ = false;
};

}  // namespace mirelta::cli
