/*
 * Passes the records of each reader to one command object, built from the options and kept for the
 * whole run.
 */
#include "cli/commands.h"

#include "cli/command_table.h"
#include "cli/fastq_view.h"

namespace mirelta::cli {

bool ReadsThroughIndex(Command command) {
  return CommandEntryOf(command).writes == CommandOutput::kRegions;
}

RecordProcessor::RecordProcessor(const Options& options, OutputFile& output)
    : command_(MakeRecordCommand(options, output)) {}

void RecordProcessor::SetUpReader(FastaReader& reader) {
  command_->TakePiecesFrom(reader);
  if (!command_->NeedsLetters()) reader.AcceptRecordsWithoutLetters();
}

void RecordProcessor::ProcessAll(FastaReader& reader, FastaRecord& record) {
  if (!command_->TakesFastqInPlace()) {
    while (reader.Next(record)) command_->Process(record);
    return;
  }
  FastqView view;
  for (;;) {
    while (reader.NextInBlock(view)) command_->ProcessInPlace(view);
    // NextInBlock stops both at a record it can't show in place and at the end; only Next tells
    // them apart, and after its one record the in-place loop resumes.
    if (!reader.Next(record)) return;
    command_->Process(record);
  }
}

}  // namespace mirelta::cli
