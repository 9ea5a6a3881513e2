// Each command applied to one record, its result written to the output: for the sequence
// commands FASTA, or FASTQ for a FASTQ record where each letter of the result stands for one of
// the record's (all but translate); tab-separated rows for find, orfs and stats. Every command runs the
// window's own function over the record's sequence, so a one-record file gives exactly what
// the window shows for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/big_buffer.h"
#include "cli/fasta_reader.h"
#include "cli/fasta_record.h"
#include "cli/fastq_view.h"
#include "cli/options.h"
#include "cli/orf_walk.h"
#include "cli/output_file.h"
#include "sequence/degenerate_pattern.h"
#include "sequence/genetic_code.h"
#include "sequence/pattern_matcher.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

class RecordProcessor {
 public:
  RecordProcessor(const Options& options, OutputFile& output);

  /// The header line of a table; nothing for FASTA or BED.
  void Begin();
  /// Names the file whose records come next, for the errors about them.
  void StartFile(std::string name);
  /// Writes the result for `record`, whose sequence it may change.
  void Process(FastaRecord& record);
  /// Writes the results for every record `reader` has left, read into `record`, or for FASTQ
  /// records that need no cleanup, where the reader holds them.
  void ProcessAll(FastaReader& reader, FastaRecord& record);
  /// Has `reader` hand over long sequences piece by piece where the command needs no more
  /// (find, stats), so that no memory the size of a record is touched.
  void TakePiecesFrom(FastaReader& reader);

 private:
  /// Whether the command writes each FASTQ record as a FASTQ record, letter for letter.
  bool WritesLetterForLetter() const;
  /// Process for a FASTQ record read in place, for stats or a command that writes letter for
  /// letter: its result goes straight into the output's buffer.
  void ProcessInPlace(const FastqView& view);
  /// Whether the result for `record` is written as FASTQ.
  bool WritesFastq(const FastaRecord& record) const;
  void WriteHeader(const FastaRecord& record, const char* frameLabel);
  /// The "+" line and the quality line, reversed where the command reverses the letters.
  void WriteQuality(const FastaRecord& record);
  /// Writes a result of `size` bytes made piece by piece by `piece(from, to, out)`, through a
  /// small buffer: no memory the size of the record is touched for it.
  template <class Piece>
  void WriteResult(const FastaRecord& record, const char* frameLabel, std::size_t size, Piece piece);
  void Translate(FastaRecord& record);
  /// Writes the matches that lie wholly in the sequence held (the part of the record from
  /// pieceStart_ on) and returns how many of its last bytes a later match may still start in.
  std::size_t FindInPiece(const FastaRecord& record);
  void Find(const FastaRecord& record);
  /// One row of find: the match at 1-based `start` of the sequence held, on `strand`.
  void WriteMatch(const FastaRecord& record, std::size_t start, char strand);
  void Orfs(const FastaRecord& record);
  /// BED: fails for a record without a name, which a BED line needs as its chrom.
  void CheckBedName(const FastaRecord& record) const;
  /// BED: chrom, 0-based start, end, name, score 0 and strand, for 1-based `start` to `end`.
  void WriteBedLine(const FastaRecord& record, std::size_t start, std::size_t end,
                    std::string_view name, char strand);
  void Stats(const FastaRecord& record);
  /// The row of stats for a record named `name` whose bytes add up to `counts`.
  void WriteStatsRow(std::string_view name, const BaseCounts& counts);

  /// find: one strand's walk along the record, from match to match.
  struct FindWalk {
    FindWalk(std::string_view pattern, bool degenerate, char strand);
    /// FindPattern, or FindDegeneratePattern, of what the walk looks for.
    std::optional<std::size_t> Search(std::string_view text, std::size_t from) const;

    // What is looked for along the record (for '-' the reverse complement), prepared once for
    // every record of the run.
    std::variant<PatternMatcher, DegeneratePattern> searched;
    char strand;
    std::size_t from = 1;  // where in the record the next search starts, from 1
  };

  const Options& options_;
  OutputFile& output_;
  std::vector<FindWalk> walks_;  // find: '+', then with --both-strands '-'
  std::string matchText_;        // find: a '-' match as read on its strand
  const GeneticCode& code_;      // translate, orfs: the translation table
  OrfWalkSettings orfWalk_;      // orfs
  BigBuffer piece_;          // one piece of a result
  BigBuffer strandPiece_;    // translate: the piece of the reverse complement a piece reads
  BaseCounts readCounts_;    // stats: what the reader counted of the record being read
  std::size_t pieceStart_ = 0;  // find: where in the record the sequence held starts, from 0
  std::string file_;              // find, orfs: the file being read
  std::size_t recordNumber_ = 1;  // find, orfs: the record being read in file_, from 1
};

}  // namespace mirelta::cli
