// How the commands that write sequences write a record's result: its header line as it was,
// then the result in lines of -w bytes (FASTA); for a FASTQ record that stays FASTQ, the result
// on one line, "+" and the quality line, reversed where the letters are; with -s the results
// alone, one a line. A result is made piece by piece into a small buffer, so no memory the
// size of the record is touched for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "base/big_buffer.h"
#include "cli/fasta_record.h"
#include "cli/fastq_view.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

class SequenceWriter {
 public:
  /// The size of the pieces a result is made in: they stay in the processor's cache.
  static constexpr std::size_t kPieceSize = std::size_t{128} << 10;

  /// `keepsFastq`: a FASTQ record's result is FASTQ, each of its letters standing for one of the
  /// record's (else FASTA, the header's "@" made ">"); `reversesQuality`: the quality line is
  /// written backwards, as the letters are.
  SequenceWriter(const Options& options, OutputFile& output, bool keepsFastq, bool reversesQuality);

  /// Writes a result of `size` bytes for `record`, made by `piece(from, to, out)` for the bytes
  /// [from, to) of it; a `frameLabel` ends the header line (" frame=F").
  template <class Piece>
  void WriteResult(const FastaRecord& record, const char* frameLabel, std::size_t size,
                   Piece piece) {
    const bool fastq = WritesFastq(record);
    WriteHeader(record, frameLabel);
    // FASTQ keeps each sequence on one line, followed by its quality.
    output_.StartLines(sequencesOnly_ || fastq ? 0 : width_);
    for (std::size_t from = 0; from < size; from += piece_.size()) {
      const std::size_t to = std::min(size, from + piece_.size());
      piece(from, to, piece_.data());
      output_.WriteLinePiece(std::string_view(piece_.data(), to - from));
    }
    output_.EndLines(sequencesOnly_ || fastq);
    if (fastq && !sequencesOnly_) WriteQuality(record);
  }

  /// What WriteResult writes for a FASTQ record read in place, without the copies: its header
  /// line, the result that `result(out)` makes of view.sequence straight into the output's
  /// buffer, "+" and the quality.
  template <class Result>
  void WriteInPlace(const FastqView& view, Result result) {
    const std::size_t size = view.sequence.size();
    if (!sequencesOnly_) {
      output_.Write(view.header);
      output_.Put('\n');
    }
    result(output_.Room(size));
    output_.Advance(size);
    output_.Put('\n');
    if (sequencesOnly_) return;
    output_.Write("+\n");
    char* const quality = output_.Room(size);
    if (reversesQuality_) {
      ReversePiece(view.quality, 0, size, quality);
    } else {
      std::memcpy(quality, view.quality.data(), size);
    }
    output_.Advance(size);
    output_.Put('\n');
  }

 private:
  /// Whether the result for `record` is written as FASTQ.
  bool WritesFastq(const FastaRecord& record) const { return record.fastq && keepsFastq_; }
  void WriteHeader(const FastaRecord& record, const char* frameLabel);
  /// The "+" line and the quality line.
  void WriteQuality(const FastaRecord& record);

  OutputFile& output_;
  std::size_t width_;     // -w
  bool sequencesOnly_;    // -s
  bool keepsFastq_;
  bool reversesQuality_;
  BigBuffer piece_;       // one piece of a result
};

}  // namespace mirelta::cli
