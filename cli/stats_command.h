// stats: one row per record of its length and the counts of its bytes (A, C, G, T in either
// case, and the others) with GC%. The reader counts a long record's lines as it reads them, so
// no memory the size of a record is touched; FASTQ records are counted where the reader's block
// holds them.
#pragma once

#include <string_view>

#include "cli/record_command.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

class StatsCommand : public RecordCommand {
 public:
  explicit StatsCommand(OutputFile& output) : output_(output) {}

  void Begin() override;
  void TakePiecesFrom(FastaReader& reader) override;
  void Process(const FastaRecord& record) override;
  bool TakesFastqInPlace() const override { return true; }
  void ProcessInPlace(const FastqView& view) override;

 private:
  /// The row for a record named `name` whose bytes add up to `counts`.
  void WriteRow(std::string_view name, const BaseCounts& counts);

  OutputFile& output_;
  BaseCounts readCounts_;  // what the reader counted of the record being read
};

}  // namespace mirelta::cli
