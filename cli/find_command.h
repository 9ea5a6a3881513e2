// find: every match of a pattern in each record, as the window's Find String then Find Next
// walk: one walk for the pattern (or with --complement its complement), and with
// --both-strands a second one for its reverse complement; rows of a table with a header line,
// or BED lines. A long record is searched piece by piece as the reader reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/bed_writer.h"
#include "cli/find_walk.h"
#include "cli/record_command.h"

namespace mirelta::cli {

class FindCommand : public RecordCommand {
 public:
  FindCommand(const Options& options, OutputFile& output);

  void Begin() override;
  void StartFile(const std::string& name) override;
  void TakePiecesFrom(FastaReader& reader) override;
  void Process(const FastaRecord& record) override;

 private:
  /// Writes the matches that lie wholly in the sequence held (the part of the record from
  /// pieceStart_ on) and returns how many of its last bytes a later match may still start in.
  std::size_t FindInPiece(const FastaRecord& record);
  /// One row: the match at 1-based `start` of the sequence held, on `strand`.
  void WriteMatch(const FastaRecord& record, std::size_t start, char strand);

  OutputFile& output_;
  std::string pattern_;            // as given, the name of each BED line
  bool bothStrands_;               // the table has a strand column
  std::optional<BedWriter> bed_;   // --bed: BED lines in place of the table
  std::vector<FindWalk> walks_;    // '+', then with --both-strands '-'
  std::string matchText_;          // a '-' match as read on its strand
  std::size_t pieceStart_ = 0;     // where in the record the sequence held starts, from 0
};

}  // namespace mirelta::cli
