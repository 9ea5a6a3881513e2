/*
 * Writes each record's open reading frames as tab-separated rows or BED lines. The constructor
 * fixes the walk settings and the format; Process passes each record to WalkOrfs, whose callback
 * writes each row as it is found, so no list is kept.
 */
#include "cli/orfs_command.h"

#include "cli/write_number.h"
#include "sequence/genetic_code.h"

namespace mirelta::cli {

OrfsCommand::OrfsCommand(const Options& options, OutputFile& output) : output_(output) {
  const GeneticCode& code = *FindGeneticCode(options.table);
  // The start stays ATG, as in the window, unless the table's own start codons are asked for.
  walk_.codons = {options.tableStarts ? StartCodons(code) : WindowOrfCodons().starts,
                  StopCodons(code)};
  walk_.minLength = options.minLength;
  walk_.bothStrands = options.bothStrands;
  if (options.bed) bed_.emplace(output);
}

void OrfsCommand::Begin() {
  if (bed_) return;
  // With both strands, the strand column follows end.
  output_.Write(walk_.bothStrands ? "name\tstart\tend\tstrand\tlength\n"
                                  : "name\tstart\tend\tlength\n");
}

void OrfsCommand::StartFile(const std::string& name) {
  if (bed_) bed_->StartFile(name);
}

void OrfsCommand::Process(const FastaRecord& record) {
  if (bed_) bed_->CheckName(record);
  WalkOrfs(record.sequence.view(), walk_, [&](const OrfRow& row) {
    if (bed_) {
      // Numbers restart at 1 in each record and run on from the forward to the reverse strand, so
      // orf_1 can recur across records.
      bed_->WriteLine(record, row.start, row.end, "orf_" + std::to_string(row.number), row.strand);
      return;
    }
    output_.Write(record.name());
    output_.Put('\t');
    WriteNumber(output_, row.start);
    output_.Put('\t');
    WriteNumber(output_, row.end);
    output_.Put('\t');
    // Same condition as the header in Begin, so the columns stay aligned.
    if (walk_.bothStrands) {
      output_.Put(row.strand);
      output_.Put('\t');
    }
    // Both ends count: start 4 and end 12 give 9, stop codon included.
    WriteNumber(output_, row.length());
    output_.Put('\n');
  });
  if (bed_) bed_->EndRecord();
}

}  // namespace mirelta::cli
