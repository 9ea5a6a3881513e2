#include "cli/commands.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "cli/cli_error.h"
#include "sequence/dispatch.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

namespace {

constexpr std::size_t kPieceSize = std::size_t{128} << 10;  // stays in the processor's cache
constexpr std::size_t kTakenPieceSize = std::size_t{1} << 20;

/// The byte map of a command that changes bytes where they stand.
std::optional<ByteMap> MapOf(Command command) {
  switch (command) {
    case Command::kRna: return ByteMap::kToRna;
    case Command::kDna: return ByteMap::kToDna;
    case Command::kUpper: return ByteMap::kToUpper;
    case Command::kLower: return ByteMap::kToLower;
    case Command::kComplement: return ByteMap::kComplement;
    default: return std::nullopt;
  }
}

void PutNumber(OutputFile& output, std::size_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  output.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

RecordProcessor::RecordProcessor(const Options& options, OutputFile& output)
    : options_(options), output_(output), code_(*FindGeneticCode(options.table)) {
  piece_.resize(kPieceSize);
  if (options_.command == Command::kTranslate) strandPiece_.resize(3 * kPieceSize + 2);
  // The start stays ATG, as in the window, unless the table's own start codons are asked for.
  orfWalk_.codons = {options_.tableStarts ? StartCodons(code_) : WindowOrfCodons().starts,
                     StopCodons(code_)};
  orfWalk_.minLength = options_.minLength;
  orfWalk_.bothStrands = options_.bothStrands;
  if (options_.command != Command::kFind) return;
  // A degenerate pattern's complement complements each code's set of bases (R to Y).
  auto complement = options_.degenerate ? ComplementDegenerate : ComplementSequence;
  const std::string searched = options_.complement ? complement(options_.pattern) : options_.pattern;
  walks_.emplace_back(searched, options_.degenerate, '+');
  // The other strand read along this one: what matches there is where the reverse complement
  // matches here.
  if (options_.bothStrands) {
    walks_.emplace_back(complement(ReverseSequence(searched)), options_.degenerate, '-');
  }
}

RecordProcessor::FindWalk::FindWalk(std::string_view pattern, bool degenerate, char strand)
    : searched(PatternMatcher(pattern)), strand(strand) {
  if (degenerate) searched = DegeneratePattern(pattern);
}

std::optional<std::size_t> RecordProcessor::FindWalk::Search(std::string_view text,
                                                             std::size_t from) const {
  if (const auto* degenerate = std::get_if<DegeneratePattern>(&searched)) {
    return FindDegeneratePattern(text, *degenerate, from);
  }
  return FindPattern(text, std::get<PatternMatcher>(searched), from);
}

void RecordProcessor::TakePiecesFrom(FastaReader& reader) {
  if (options_.command == Command::kFind) {
    reader.TakePieces(kTakenPieceSize, [this](const FastaRecord& record) { return FindInPiece(record); });
  }
  if (options_.command != Command::kStats) return;
  reader.CountLinesInto(readCounts_);
  reader.TakePieces(kTakenPieceSize, [this](const FastaRecord& record) {
    ActiveKernels().countBases(record.sequence.view(), readCounts_);
    return std::size_t{0};
  });
}

void RecordProcessor::StartFile(std::string name) {
  file_ = std::move(name);
  recordNumber_ = 1;
}

void RecordProcessor::Begin() {
  if (options_.bed) return;
  switch (options_.command) {
    case Command::kFind:
    case Command::kOrfs:
      // With both strands, the strand column follows end.
      output_.Write(options_.bothStrands ? "name\tstart\tend\tstrand\t" : "name\tstart\tend\t");
      output_.Write(options_.command == Command::kFind ? "match\n" : "length\n");
      break;
    case Command::kStats: output_.Write("name\tlength\tA\tC\tG\tT\tother\tGC%\n"); break;
    default: break;
  }
}

void RecordProcessor::Process(FastaRecord& record) {
  const std::string_view text = record.sequence.view();
  if (const auto map = MapOf(options_.command)) {
    WriteResult(record, nullptr, text.size(), [&](std::size_t from, std::size_t to, char* out) {
      MapPiece(*map, text, from, to, out);
    });
    return;
  }
  switch (options_.command) {
    case Command::kFormat:
      WriteResult(record, nullptr, text.size(), [&](std::size_t from, std::size_t to, char* out) {
        std::memcpy(out, text.data() + from, to - from);
      });
      break;
    case Command::kReverse:
      WriteResult(record, nullptr, text.size(), [&](std::size_t from, std::size_t to, char* out) {
        ReversePiece(text, from, to, out);
      });
      break;
    case Command::kRevcomp:
      WriteResult(record, nullptr, text.size(), [&](std::size_t from, std::size_t to, char* out) {
        ReversePiece(text, from, to, out);
        MapPiece(ByteMap::kComplement, std::string_view(out, to - from), 0, to - from, out);
      });
      break;
    case Command::kTranslate: Translate(record); break;
    case Command::kFind: Find(record); break;
    case Command::kOrfs: Orfs(record); break;
    case Command::kStats: Stats(record); break;
    default: break;
  }
}

void RecordProcessor::ProcessAll(FastaReader& reader, FastaRecord& record) {
  if (!WritesLetterForLetter() && options_.command != Command::kStats) {
    while (reader.Next(record)) Process(record);
    return;
  }
  FastqView view;
  for (;;) {
    while (reader.NextInBlock(view)) ProcessInPlace(view);
    if (!reader.Next(record)) return;
    Process(record);
  }
}

bool RecordProcessor::WritesLetterForLetter() const {
  switch (options_.command) {
    case Command::kFormat:
    case Command::kRna:
    case Command::kDna:
    case Command::kUpper:
    case Command::kLower:
    case Command::kReverse:
    case Command::kComplement:
    case Command::kRevcomp: return true;
    default: return false;
  }
}

void RecordProcessor::ProcessInPlace(const FastqView& view) {
  if (options_.command == Command::kStats) {
    BaseCounts counts;
    ActiveKernels().countBases(view.sequence, counts);
    WriteStatsRow(NameInHeader(view.header), counts);
    return;
  }
  // What WriteResult and WriteQuality write for the record, without the copies: the sequence on
  // one line, then "+" and the quality, which reverse and revcomp reverse too.
  const Command command = options_.command;
  const bool reversed = command == Command::kReverse || command == Command::kRevcomp;
  const std::size_t size = view.sequence.size();
  if (!options_.sequencesOnly) {
    output_.Write(view.header);
    output_.Put('\n');
  }
  char* const out = output_.Room(size);
  if (reversed) {
    ReversePiece(view.sequence, 0, size, out);
    if (command == Command::kRevcomp) MapPiece(ByteMap::kComplement, std::string_view(out, size), 0, size, out);
  } else if (const auto map = MapOf(command)) {
    MapPiece(*map, view.sequence, 0, size, out);
  } else {
    std::memcpy(out, view.sequence.data(), size);
  }
  output_.Advance(size);
  output_.Put('\n');
  if (options_.sequencesOnly) return;
  output_.Write("+\n");
  char* const quality = output_.Room(size);
  if (reversed) {
    ReversePiece(view.quality, 0, size, quality);
  } else {
    std::memcpy(quality, view.quality.data(), size);
  }
  output_.Advance(size);
  output_.Put('\n');
}

bool RecordProcessor::WritesFastq(const FastaRecord& record) const {
  return record.fastq && options_.command != Command::kTranslate;
}

void RecordProcessor::WriteHeader(const FastaRecord& record, const char* frameLabel) {
  if (options_.sequencesOnly || !(record.hasHeader || frameLabel)) return;
  if (!record.hasHeader) {
    output_.Put('>');
  } else if (record.fastq && !WritesFastq(record)) {
    output_.Put('>');
    output_.Write(std::string_view(record.header).substr(1));
  } else {
    output_.Write(record.header);
  }
  if (frameLabel) {
    if (record.hasHeader) output_.Put(' ');
    output_.Write(frameLabel);
  }
  output_.Put('\n');
}

template <class Piece>
void RecordProcessor::WriteResult(const FastaRecord& record, const char* frameLabel,
                                  std::size_t size, Piece piece) {
  // FASTQ keeps each sequence on one line, followed by its quality.
  const bool fastq = WritesFastq(record);
  WriteHeader(record, frameLabel);
  output_.StartLines(options_.sequencesOnly || fastq ? 0 : options_.width);
  for (std::size_t from = 0; from < size; from += piece_.size()) {
    const std::size_t to = std::min(size, from + piece_.size());
    piece(from, to, piece_.data());
    output_.WriteLinePiece(std::string_view(piece_.data(), to - from));
  }
  output_.EndLines(options_.sequencesOnly || fastq);
  if (fastq && !options_.sequencesOnly) WriteQuality(record);
}

void RecordProcessor::WriteQuality(const FastaRecord& record) {
  // The quality letters stay with the sequence letters they belong to.
  output_.Write("+\n");
  const std::string_view quality = record.quality.view();
  if (options_.command == Command::kReverse || options_.command == Command::kRevcomp) {
    for (std::size_t from = 0; from < quality.size(); from += piece_.size()) {
      const std::size_t to = std::min(quality.size(), from + piece_.size());
      ReversePiece(quality, from, to, piece_.data());
      output_.Write(std::string_view(piece_.data(), to - from));
    }
  } else {
    output_.Write(quality);
  }
  output_.Put('\n');
}

void RecordProcessor::Translate(FastaRecord& record) {
  static constexpr int kSixFrames[] = {1, 2, 3, -1, -2, -3};
  static constexpr const char* kLabels[] = {"frame=1",  "frame=2",  "frame=3",
                                            "frame=-1", "frame=-2", "frame=-3"};
  const std::string_view text = record.sequence.view();
  const bool all = options_.frame == kAllFrames;
  for (int index = 0; index < 6; ++index) {
    const int frame = kSixFrames[index];
    if (!all && frame != options_.frame) continue;
    const char* label = all ? kLabels[index] : nullptr;
    if (frame > 0) {
      WriteResult(record, label, text.size() / 3, [&](std::size_t from, std::size_t to, char* out) {
        TranslationPiece(text, frame, code_, from, to, out);
      });
      continue;
    }
    // Frame -f is frame f of the reverse complement, whose bytes each piece makes for itself
    // (codons [from, to) read strand bytes first + 3 from up to first + 3 to), so no copy of
    // the whole record is needed.
    const auto first = static_cast<std::size_t>(-frame - 1);
    WriteResult(record, label, text.size() / 3, [&](std::size_t from, std::size_t to, char* out) {
      const std::size_t begin = first + 3 * from;
      const std::size_t end = std::min(text.size(), first + 3 * to);
      char* const strand = strandPiece_.data();
      ReversePiece(text, begin, end, strand);
      MapPiece(ByteMap::kComplement, std::string_view(strand, end - begin), 0, end - begin, strand);
      // The strand piece ends where the strand does or after the piece's last codon, so a
      // codon cut short here is cut short in the whole strand too.
      TranslationPiece(std::string_view(strand, end - begin), 1, code_, 0, to - from, out);
    });
  }
}

std::size_t RecordProcessor::FindInPiece(const FastaRecord& record) {
  // Find String searches from 1, then Find Next from just after each match, so a strand's
  // matches never overlap; each strand walks on its own. A match found wholly in the piece is
  // the next one of the whole record: one that starts earlier and runs past the piece would end
  // after it too. Both strands' searches have the same length, so the rows of the two walks,
  // merged by start here ('+' first at the same start), come out in that order in the record.
  CheckBedName(record);
  const std::string_view text = record.sequence.view();
  const std::size_t length = options_.pattern.size();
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
    keepFrom = std::min(keepFrom, std::max(from - 1, text.size() - std::min(text.size(), length - 1)));
  }
  pieceStart_ += keepFrom;
  for (FindWalk& walk : walks_) walk.from = std::max(walk.from, pieceStart_ + 1);
  return text.size() - keepFrom;
}

void RecordProcessor::WriteMatch(const FastaRecord& record, std::size_t start, char strand) {
  const std::size_t length = options_.pattern.size();
  if (options_.bed) {
    WriteBedLine(record, pieceStart_ + start, pieceStart_ + start + length - 1, options_.pattern, strand);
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
  PutNumber(output_, pieceStart_ + start);
  output_.Put('\t');
  PutNumber(output_, pieceStart_ + start + length - 1);
  if (options_.bothStrands) {
    output_.Put('\t');
    output_.Put(strand);
  }
  output_.Put('\t');
  output_.Write(match);
  output_.Put('\n');
}

void RecordProcessor::Find(const FastaRecord& record) {
  FindInPiece(record);
  pieceStart_ = 0;
  for (FindWalk& walk : walks_) walk.from = 1;
  ++recordNumber_;
}

void RecordProcessor::Orfs(const FastaRecord& record) {
  CheckBedName(record);
  WalkOrfs(record.sequence.view(), orfWalk_, [&](const OrfRow& row) {
    if (options_.bed) {
      WriteBedLine(record, row.start, row.end, "orf_" + std::to_string(row.number), row.strand);
      return;
    }
    output_.Write(record.name());
    output_.Put('\t');
    PutNumber(output_, row.start);
    output_.Put('\t');
    PutNumber(output_, row.end);
    output_.Put('\t');
    if (options_.bothStrands) {
      output_.Put(row.strand);
      output_.Put('\t');
    }
    PutNumber(output_, row.length());
    output_.Put('\n');
  });
  ++recordNumber_;
}

void RecordProcessor::CheckBedName(const FastaRecord& record) const {
  if (!options_.bed || !record.name().empty()) return;
  throw CliError(file_, "record " + std::to_string(recordNumber_) +
                            " has no name, which a BED line needs as its chrom (plain text, or "
                            "nothing after '" + (record.hasHeader ? record.header.substr(0, 1) : ">") +
                            "')");
}

void RecordProcessor::WriteBedLine(const FastaRecord& record, std::size_t start, std::size_t end,
                                   std::string_view name, char strand) {
  output_.Write(record.name());
  output_.Put('\t');
  PutNumber(output_, start - 1);
  output_.Put('\t');
  PutNumber(output_, end);
  output_.Put('\t');
  output_.Write(name);
  output_.Write("\t0\t");
  output_.Put(strand);
  output_.Put('\n');
}

void RecordProcessor::Stats(const FastaRecord& record) {
  // What the reader counted, and the pieces it handed over, come first.
  BaseCounts counts = readCounts_;
  readCounts_ = {};
  ActiveKernels().countBases(record.sequence.view(), counts);
  WriteStatsRow(record.name(), counts);
}

void RecordProcessor::WriteStatsRow(std::string_view name, const BaseCounts& counts) {
  const std::size_t length = counts.a + counts.c + counts.g + counts.t + counts.other;
  const double gc = length == 0 ? 0.0 : 100.0 * static_cast<double>(counts.g + counts.c) /
                                          static_cast<double>(length);
  output_.Write(name);
  for (const std::size_t value : {length, counts.a, counts.c, counts.g, counts.t, counts.other}) {
    output_.Put('\t');
    PutNumber(output_, value);
  }
  // Rounded as printf's "%.2f" rounds, at a fraction of its cost.
  char percent[32];
  percent[0] = '\t';
  char* end = std::to_chars(percent + 1, percent + sizeof percent - 1, gc, std::chars_format::fixed, 2).ptr;
  *end++ = '\n';
  output_.Write(std::string_view(percent, static_cast<std::size_t>(end - percent)));
}

}  // namespace mirelta::cli
