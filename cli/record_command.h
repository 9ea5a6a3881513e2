// One command's work on the records of a run, behind the small interface that RecordProcessor
// drives. Each family of commands is a class of its own that holds only its own state:
// LetterCommand (format, rna, dna, upper, lower, reverse, complement, revcomp), TranslateCommand,
// FindCommand, OrfsCommand, StatsCommand, RecordsCommand and FeaturesCommand. MakeRecordCommand
// picks the family of a run.
#pragma once

#include <memory>
#include <string>

#include "cli/fasta_reader.h"
#include "cli/fasta_record.h"
#include "cli/fastq_view.h"
#include "cli/options.h"
#include "cli/output_file.h"

namespace mirelta::cli {

class RecordCommand {
 public:
  virtual ~RecordCommand() = default;

  /// Writes what comes before the first record: a table's header line. Nothing by default.
  virtual void Begin() {}
  /// Names the file whose records come next, for the errors about them.
  virtual void StartFile(const std::string& /*name*/) {}
  /// Has `reader` hand over long sequences piece by piece, where the command needs no more of
  /// a record at once (find, stats), so that no memory the size of a record is touched. By
  /// default the reader gives each record whole.
  virtual void TakePiecesFrom(FastaReader& /*reader*/) {}
  /// Whether the command needs each record's letters: a GenBank or EMBL record that holds none
  /// (a CONTIG record) is then an error. records and features need none.
  virtual bool NeedsLetters() const { return true; }
  /// Writes the result for `record`.
  virtual void Process(const FastaRecord& record) = 0;
  /// Whether FASTQ records may come through ProcessInPlace, read where the reader's block holds
  /// them, without a copy into a FastaRecord.
  virtual bool TakesFastqInPlace() const { return false; }
  /// Process for such a record: writes exactly what Process writes for it.
  virtual void ProcessInPlace(const FastqView& /*view*/) {}
};

/// The family that runs options.command, writing to `output`; both outlive it.
std::unique_ptr<RecordCommand> MakeRecordCommand(const Options& options, OutputFile& output);

}  // namespace mirelta::cli
