/*
 * Writes the header and quality parts of a result, around the letters that the templates in the
 * header file produce. Whether a record stays FASTQ decides both the header's marker and whether a
 * quality line follows.
 */
#include "cli/sequence_writer.h"

namespace mirelta::cli {

SequenceWriter::SequenceWriter(const Options& options, OutputFile& output, bool keepsFastq,
                               bool reversesQuality)
    : output_(output),
      width_(options.width),
      sequencesOnly_(options.sequencesOnly),
      keepsFastq_(keepsFastq),
      reversesQuality_(reversesQuality) {
  piece_.resize(kPieceSize);
}

void SequenceWriter::WriteHeader(const FastaRecord& record, const char* frameLabel) {
  if (sequencesOnly_ || !(record.hasHeader || frameLabel)) return;
  // A record without a header gets one just to carry the frame label, as in ">frame=1".
  if (!record.hasHeader) {
    output_.Put('>');
  } else if (record.fastq && !WritesFastq(record)) {
    output_.Put('>');
    output_.Write(std::string_view(record.header).substr(1));
  } else {
    output_.Write(record.header);
  }
  if (frameLabel) {
    if (record.hasHeader) output_.Put(' ');
    output_.Write(frameLabel);
  }
  output_.Put('\n');
}

void SequenceWriter::WriteQuality(const FastaRecord& record) {
  // The quality letters stay with the sequence letters they belong to.
  output_.Write("+\n");
  const std::string_view quality = record.quality.view();
  if (reversesQuality_) {
    // ReversePiece fills the buffer with bytes from to to of the reversed line. A quality of
    // 300000 bytes goes out as 131072, 131072 and 37856.
    for (std::size_t from = 0; from < quality.size(); from += piece_.size()) {
      const std::size_t to = std::min(quality.size(), from + piece_.size());
      ReversePiece(quality, from, to, piece_.data());
      output_.Write(std::string_view(piece_.data(), to - from));
    }
  } else {
    output_.Write(quality);
  }
  output_.Put('\n');
}

}  // namespace mirelta::cli
