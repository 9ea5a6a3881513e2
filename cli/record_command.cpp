/*
 * Turns the chosen command into the object that does its work on records. The caller owns the
 * result, which gets a reference to the output and, for the families that need settings, the
 * options.
 */
#include "cli/record_command.h"

#include "cli/features_command.h"
#include "cli/find_command.h"
#include "cli/letter_command.h"
#include "cli/orfs_command.h"
#include "cli/records_command.h"
#include "cli/stats_command.h"
#include "cli/translate_command.h"

namespace mirelta::cli {

std::unique_ptr<RecordCommand> MakeRecordCommand(const Options& options, OutputFile& output) {
  // There is no default label, so a compiler that checks enum switches can point out a Command
  // added without a case here.
  switch (options.command) {
    case Command::kFormat:
    case Command::kRna:
    case Command::kDna:
    case Command::kUpper:
    case Command::kLower:
    case Command::kReverse:
    case Command::kComplement:
    // The eight letter commands share one class, which tells them apart by the options it is
    // given.
    case Command::kRevcomp: return std::make_unique<LetterCommand>(options, output);
    case Command::kTranslate: return std::make_unique<TranslateCommand>(options, output);
    case Command::kFind: return std::make_unique<FindCommand>(options, output);
    case Command::kOrfs: return std::make_unique<OrfsCommand>(options, output);
    case Command::kStats: return std::make_unique<StatsCommand>(output);
    case Command::kFaidx: break;  // reads through an index, not record by record: FaidxCommand
    case Command::kRecords: return std::make_unique<RecordsCommand>(output);
    case Command::kFeatures: return std::make_unique<FeaturesCommand>(options, output);
  }
  return nullptr;  // not reached for a command of records: each has its family above
}

}  // namespace mirelta::cli
