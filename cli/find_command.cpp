#include "cli/find_command.h"

#include <algorithm>
#include <string_view>

#include "cli/write_number.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

namespace {

constexpr std::size_t kTakenPieceSize = std::size_t{1} << 20;

}  // namespace

FindCommand::FindCommand(const Options& options, OutputFile& output)
    : output_(output), pattern_(options.pattern), bothStrands_(options.bothStrands) {
  if (options.bed) bed_.emplace(output);
  // A degenerate pattern's complement complements each code's set of bases (R to Y).
  auto complement = options.degenerate ? ComplementDegenerate : ComplementSequence;
  const std::string searched = options.complement ? complement(pattern_) : pattern_;
  walks_.emplace_back(searched, options.degenerate, '+');
  // The other strand read along this one: what matches there is where the reverse complement
  // matches here.
  if (bothStrands_) {
    walks_.emplace_back(complement(ReverseSequence(searched)), options.degenerate, '-');
  }
}

void FindCommand::Begin() {
  if (bed_) return;
  // With both strands, the strand column follows end.
  output_.Write(bothStrands_ ? "name\tstart\tend\tstrand\tmatch\n" : "name\tstart\tend\tmatch\n");
}

void FindCommand::StartFile(const std::string& name) {
  if (bed_) bed_->StartFile(name);
}

void FindCommand::TakePiecesFrom(FastaReader& reader) {
  reader.TakePieces(kTakenPieceSize,
                    [this](const FastaRecord& record) { return FindInPiece(record); });
}

std::size_t FindCommand::FindInPiece(const FastaRecord& record) {
  // Find String searches from 1, then Find Next from just after each match, so a strand's
  // matches never overlap; each strand walks on its own. A match found wholly in the piece is
  // the next one of the whole record: one that starts earlier and runs past the piece would end
  // after it too. Both strands' searches have the same length, so the rows of the two walks,
  // merged by start here ('+' first at the same start), come out in that order in the record.
  if (bed_) bed_->CheckName(record);
  const std::string_view text = record.sequence.view();
  const std::size_t length = pattern_.size();
  std::optional<std::size_t> next[2];
  for (std::size_t walk = 0; walk < walks_.size(); ++walk) {
    next[walk] = walks_[walk].Search(text, walks_[walk].from - pieceStart_);
  }
  for (;;) {
    const std::size_t walk = next[1] && (!next[0] || *next[1] < *next[0]) ? 1 : 0;
    if (!next[walk]) break;
    const std::size_t match = *next[walk];
    WriteMatch(record, match, walks_[walk].strand);
    walks_[walk].from = pieceStart_ + match + length;
    next[walk] = walks_[walk].Search(text, match + length);
  }
  // No match starts before a walk's `from` or anywhere a whole match fits after it: its next
  // one can only start at `from` or in the last length - 1 bytes, which are kept.
  std::size_t keepFrom = text.size();
  for (const FindWalk& walk : walks_) {
    const std::size_t from = walk.from - pieceStart_;
    const std::size_t lastBytes = text.size() - std::min(text.size(), length - 1);
    keepFrom = std::min(keepFrom, std::max(from - 1, lastBytes));
  }
  pieceStart_ += keepFrom;
  for (FindWalk& walk : walks_) walk.from = std::max(walk.from, pieceStart_ + 1);
  return text.size() - keepFrom;
}

void FindCommand::WriteMatch(const FastaRecord& record, std::size_t start, char strand) {
  const std::size_t length = pattern_.size();
  if (bed_) {
    const std::size_t first = pieceStart_ + start;
    bed_->WriteLine(record, first, first + length - 1, pattern_, strand);
    return;
  }
  std::string_view match = record.sequence.view().substr(start - 1, length);
  if (strand == '-') {
    matchText_.resize(length);
    ReversePiece(match, 0, length, matchText_.data());
    MapPiece(ByteMap::kComplement, matchText_, 0, length, matchText_.data());
    match = matchText_;
  }
  output_.Write(record.name());
  output_.Put('\t');
  WriteNumber(output_, pieceStart_ + start);
  output_.Put('\t');
  WriteNumber(output_, pieceStart_ + start + length - 1);
  if (bothStrands_) {
    output_.Put('\t');
    output_.Put(strand);
  }
  output_.Put('\t');
  output_.Write(match);
  output_.Put('\n');
}

void FindCommand::Process(const FastaRecord& record) {
  // What is left of the record after the pieces taken, then the next record from its start.
  FindInPiece(record);
  pieceStart_ = 0;
  for (FindWalk& walk : walks_) walk.from = 1;
  if (bed_) bed_->EndRecord();
}

}  // namespace mirelta::cli
