// features: every feature of GenBank and EMBL records, as a table (record, type, start, end,
// strand, location as written, name) or as BED12 lines. Start and end are 1-based and span the
// parts of the location that lie in the record (a remote part, "J00194.1:100..202", is
// another record's); a between position ("5^6") has start 6 and end 5, no base. The strand is
// "+" or "-" when every part has it, "." otherwise. The name is the first of /gene, /locus_tag,
// /label and /product that the feature has. A feature whose location could not be read, or lies
// in other records only, has "." for start, end and strand, and no BED line; the reader's
// warnings go to standard error. FASTA, FASTQ or plain input is an error: it has no features.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/record_command.h"

namespace mirelta::cli {

class FeaturesCommand : public RecordCommand {
 public:
  FeaturesCommand(const Options& options, OutputFile& output)
      : output_(output), bed_(options.bed) {}

  void Begin() override;
  void StartFile(const std::string& name) override;
  bool NeedsLetters() const override { return false; }
  void Process(const FastaRecord& record) override;

 private:
  struct Block {
    std::uint64_t start;  // 0-based
    std::uint64_t end;
  };

  void WriteRow(const FastaRecord& record, const records::Feature& feature);
  void WriteBed(const FastaRecord& record, const records::Feature& feature);
  /// The parts of `feature` in the record, by start, those that overlap merged.
  void CollectBlocks(const records::Feature& feature);

  OutputFile& output_;
  bool bed_;
  std::string file_;
  std::uint64_t recordNumber_ = 0;  // the record being read in file_, from 1
  std::vector<Block> blocks_;
};

}  // namespace mirelta::cli
