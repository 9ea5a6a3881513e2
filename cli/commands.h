// Each command applied to one record, its result written to the output: for the sequence
// commands FASTA, or FASTQ for a FASTQ record where each letter of the result stands for one of
// the record's (all but translate); tab-separated rows for find, orfs and stats. Every command runs the
// window's own function over the record's sequence, so a one-record file gives exactly what
// the window shows for it.
#pragma once

#include <cstddef>
#include <string>

#include "cli/big_buffer.h"
#include "cli/fasta_reader.h"
#include "cli/fasta_record.h"
#include "cli/options.h"
#include "cli/orf_walk.h"
#include "cli/output_file.h"
#include "sequence/genetic_code.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

class RecordProcessor {
 public:
  RecordProcessor(const Options& options, OutputFile& output);

  /// The header line of a table; nothing for FASTA.
  void Begin();
  /// Writes the result for `record`, whose sequence it may change.
  void Process(FastaRecord& record);
  /// Has `reader` hand over long sequences piece by piece where the command needs no more
  /// (find, stats), so that no memory the size of a record is touched.
  void TakePiecesFrom(FastaReader& reader);

 private:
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
  void Orfs(const FastaRecord& record);
  void Stats(const FastaRecord& record);

  const Options& options_;
  OutputFile& output_;
  std::string searched_;  // find: the pattern as searched
  const GeneticCode& code_;  // translate, orfs: the translation table
  OrfWalkSettings orfWalk_;  // orfs
  BigBuffer piece_;          // one piece of a result
  BigBuffer strandPiece_;    // translate: the piece of the reverse complement a piece reads
  BaseCounts readCounts_;    // stats: what the reader counted of the record being read
  std::size_t pieceStart_ = 0;  // find: where in the record the sequence held starts, from 0
  std::size_t findFrom_ = 1;    // find: where in the record the next search starts, from 1
};

}  // namespace mirelta::cli
