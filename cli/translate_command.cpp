#include "cli/translate_command.h"

#include <algorithm>
#include <string_view>

#include "sequence/sequence.h"

namespace mirelta::cli {

TranslateCommand::TranslateCommand(const Options& options, OutputFile& output)
    : frame_(options.frame),
      code_(*FindGeneticCode(options.table)),
      writer_(options, output, /*keepsFastq=*/false, /*reversesQuality=*/false) {
  // Room for the codons that one piece of the result reads.
  strandPiece_.resize(3 * SequenceWriter::kPieceSize + 2);
}

void TranslateCommand::Process(const FastaRecord& record) {
  static constexpr int kSixFrames[] = {1, 2, 3, -1, -2, -3};
  static constexpr const char* kLabels[] = {"frame=1",  "frame=2",  "frame=3",
                                            "frame=-1", "frame=-2", "frame=-3"};
  const std::string_view text = record.sequence.view();
  const bool all = frame_ == kAllFrames;
  for (int index = 0; index < 6; ++index) {
    const int frame = kSixFrames[index];
    if (!all && frame != frame_) continue;
    const char* label = all ? kLabels[index] : nullptr;
    if (frame > 0) {
      writer_.WriteResult(record, label, text.size() / 3,
                          [&](std::size_t from, std::size_t to, char* out) {
                            TranslationPiece(text, frame, code_, from, to, out);
                          });
      continue;
    }
    // Frame -f is frame f of the reverse complement, whose bytes each piece makes for itself
    // (codons [from, to) read strand bytes first + 3 from up to first + 3 to), so no copy of
    // the whole record is needed.
    const auto first = static_cast<std::size_t>(-frame - 1);
    const auto piece = [&](std::size_t from, std::size_t to, char* out) {
      const std::size_t begin = first + 3 * from;
      const std::size_t end = std::min(text.size(), first + 3 * to);
      char* const strand = strandPiece_.data();
      ReversePiece(text, begin, end, strand);
      MapPiece(ByteMap::kComplement, std::string_view(strand, end - begin), 0, end - begin, strand);
      // The strand piece ends where the strand does or after the piece's last codon, so a
      // codon cut short here is cut short in the whole strand too.
      TranslationPiece(std::string_view(strand, end - begin), 1, code_, 0, to - from, out);
    };
    writer_.WriteResult(record, label, text.size() / 3, piece);
  }
}

}  // namespace mirelta::cli
