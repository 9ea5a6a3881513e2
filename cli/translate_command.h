// translate: each record's translation in one frame, or in all six as six records whose header
// lines end in " frame=F", always written as FASTA.
#pragma once

#include "base/big_buffer.h"
#include "cli/record_command.h"
#include "cli/sequence_writer.h"
#include "sequence/genetic_code.h"

namespace mirelta::cli {

class TranslateCommand : public RecordCommand {
 public:
  TranslateCommand(const Options& options, OutputFile& output);

  void Process(const FastaRecord& record) override;

 private:
  int frame_;                 // --frame: 1, 2, 3, -1, -2, -3 or kAllFrames
  const GeneticCode& code_;   // --table
  BigBuffer strandPiece_;     // the piece of the reverse complement that a piece reads
  SequenceWriter writer_;
};

}  // namespace mirelta::cli
