// The BED6 lines that find and orfs write with --bed in place of their tables: chrom (the
// record's name), 0-based start, end, name, score 0 and strand. A record without a name cannot
// be a BED line; the error names its file and its number there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/fasta_record.h"
#include "cli/output_file.h"

namespace mirelta::cli {

class BedWriter {
 public:
  explicit BedWriter(OutputFile& output) : output_(output) {}

  /// Names the file whose records come next; they are counted from 1.
  void StartFile(const std::string& name);
  /// Fails for a record without a name, which a BED line needs as its chrom.
  void CheckName(const FastaRecord& record) const;
  /// The line for 1-based `start` to `end` (inclusive) of `record`.
  void WriteLine(const FastaRecord& record, std::size_t start, std::size_t end,
                 std::string_view name, char strand);
  /// The next record of the file comes.
  void EndRecord() { ++recordNumber_; }

 private:
  OutputFile& output_;
  std::string file_;              // the file being read
  std::size_t recordNumber_ = 1;  // the record being read in file_, from 1
};

}  // namespace mirelta::cli
