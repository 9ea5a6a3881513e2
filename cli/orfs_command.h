// orfs: every open reading frame of each record, by the walk of orf_walk.h over one or both
// strands; rows of a table with a header line, or BED lines.
#pragma once

#include <optional>
#include <string>

#include "cli/bed_writer.h"
#include "cli/orf_walk.h"
#include "cli/record_command.h"

namespace mirelta::cli {

class OrfsCommand : public RecordCommand {
 public:
  OrfsCommand(const Options& options, OutputFile& output);

  void Begin() override;
  void StartFile(const std::string& name) override;
  void Process(const FastaRecord& record) override;

 private:
  OutputFile& output_;
  OrfWalkSettings walk_;          // the codons, the shortest ORF written and the strands
  std::optional<BedWriter> bed_;  // --bed: BED lines in place of the table
};

}  // namespace mirelta::cli
