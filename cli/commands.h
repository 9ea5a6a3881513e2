// Runs a command over the records of a run: RecordProcessor reads them and hands each to the
// command's family (record_command.h), which writes its result. The sequence commands write
// FASTA, or FASTQ for a FASTQ record where each letter of the result stands for one of the
// record's (all but translate); find, orfs and stats write tab-separated rows. Every command
// runs the window's own function over the record's sequence, so a one-record file gives
// exactly what the window shows for it.
#pragma once

#include <memory>
#include <string>

#include "cli/fasta_reader.h"
#include "cli/fasta_record.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/record_command.h"

namespace mirelta::cli {

/// Whether `command` reads one file at any offset through its index (faidx, FaidxCommand) rather
/// than its records in order through a RecordProcessor.
bool ReadsThroughIndex(Command command);

class RecordProcessor {
 public:
  /// Runs options.command, writing to `output`; both outlive the processor.
  RecordProcessor(const Options& options, OutputFile& output);

  /// The header line of a table; nothing for FASTA or BED.
  void Begin() { command_->Begin(); }
  /// Names the file whose records come next, for the errors about them.
  void StartFile(std::string name) { command_->StartFile(name); }
  /// Writes the result for `record`.
  void Process(const FastaRecord& record) { command_->Process(record); }
  /// Writes the results for every record `reader` has left, read into `record`, or for FASTQ
  /// records that need no cleanup, where the reader holds them, for the commands that take them
  /// so.
  void ProcessAll(FastaReader& reader, FastaRecord& record);
  /// Sets `reader` up for the command: long sequences handed over piece by piece where the
  /// command needs no more (find, stats, records), so that no memory the size of a record is
  /// touched; GenBank and EMBL records without letters read where it needs none.
  void SetUpReader(FastaReader& reader);

 private:
  std::unique_ptr<RecordCommand> command_;
};

}  // namespace mirelta::cli
