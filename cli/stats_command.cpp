/*
 * Counts the bases of each record and writes them as a table row with the GC share. For a long
 * record the counts build up in readCounts_, from lines the reader counts and from pieces it hands
 * over, before Process adds the rest. FASTQ records read in place use counts of their own and
 * leave readCounts_ alone.
 */
#include "cli/stats_command.h"

#include <charconv>
#include <cstddef>

#include "cli/write_number.h"
#include "sequence/dispatch.h"

namespace mirelta::cli {

namespace {

constexpr std::size_t kTakenPieceSize = std::size_t{1} << 20;

}  // namespace

void StatsCommand::Begin() { output_.Write("name\tlength\tA\tC\tG\tT\tother\tGC%\n"); }

void StatsCommand::TakePiecesFrom(FastaReader& reader) {
  reader.CountLinesInto(readCounts_);
  reader.TakePieces(kTakenPieceSize, [this](const FastaRecord& record) {
    ActiveKernels().countBases(record.sequence.view(), readCounts_);
    return std::size_t{0};
  });
}

void StatsCommand::Process(const FastaRecord& record) {
  // What the reader counted, and the pieces it handed over, come first.
  BaseCounts counts = readCounts_;
  // Cleared once copied, so that the next record's counts start from zero.
  readCounts_ = {};
  ActiveKernels().countBases(record.sequence.view(), counts);
  WriteRow(record.name(), counts);
}

void StatsCommand::ProcessInPlace(const FastqView& view) {
  BaseCounts counts;
  ActiveKernels().countBases(view.sequence, counts);
  WriteRow(NameInHeader(view.header), counts);
}

void StatsCommand::WriteRow(std::string_view name, const BaseCounts& counts) {
  const std::size_t length = counts.a + counts.c + counts.g + counts.t + counts.other;
  // The share is taken of all bytes, the others included: 3 C and 1 G among 10 bytes give 40.00
  // even if 2 of them are N. An empty record gives 0.00 rather than a division by zero.
  const double gc = length == 0 ? 0.0 : 100.0 * static_cast<double>(counts.g + counts.c) /
                                          static_cast<double>(length);
  output_.Write(name);
  for (const std::size_t value : {length, counts.a, counts.c, counts.g, counts.t, counts.other}) {
    output_.Put('\t');
    WriteNumber(output_, value);
  }
  // Rounded as printf's "%.2f" rounds, at a fraction of its cost.
  char percent[32];
  // The tab and the line break share the buffer with the number, whose longest form is "100.00";
  // the limit passed below keeps a byte for the break.
  percent[0] = '\t';
  char* end =
      std::to_chars(percent + 1, percent + sizeof percent - 1, gc, std::chars_format::fixed, 2).ptr;
  *end++ = '\n';
  output_.Write(std::string_view(percent, static_cast<std::size_t>(end - percent)));
}

}  // namespace mirelta::cli
