// The command line: mirelta-seq COMMAND [OPTIONS] [FILE...], or faidx FILE [REGION...]. Options
// may stand before, between or after the files; "--" ends them; "-" and an empty file list mean standard input. Short
// options may be grouped (-sq) and take their value attached (-w80); long ones take theirs
// after "=" or as the next argument.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mirelta::cli {

enum class Command {
  kFormat, kRna, kDna, kUpper, kLower, kReverse, kComplement, kRevcomp, kTranslate,
  kFind, kOrfs, kStats, kFaidx, kRecords, kFeatures,
};

/// The frame that asks translate for all six.
inline constexpr int kAllFrames = 6;

struct Options {
  Command command = Command::kFormat;
  int frame = 1;                // translate: 1, 2, 3, -1, -2, -3 or kAllFrames
  std::string pattern;          // find
  bool complement = false;      // find: search the pattern's complement
  bool bothStrands = false;     // find, orfs: also the reverse strand, with a strand column
  bool degenerate = false;      // find: the pattern's letters are IUPAC codes
  bool bed = false;             // find, orfs: BED6 lines in place of the table; features: BED12
  int table = 1;                // translate, orfs: NCBI translation table
  bool tableStarts = false;     // orfs: the table's start codons, not ATG alone
  std::size_t minLength = 0;    // orfs: the shortest ORF written, in nucleotides
  std::string output;           // -o; empty: standard output
  std::size_t width = 60;       // -w; 0: one line
  bool sequencesOnly = false;   // -s
  bool quiet = false;           // -q
  std::vector<std::string> files;
  std::vector<std::string> regions;  // faidx: the regions after its FILE
  std::string regionFile;            // faidx --region-file: a file of regions, one a line
  bool reverseComplement = false;    // faidx -i
  bool help = false;
  bool version = false;
};

/// Reads the command line by the tables of commands and options (command_table.h,
/// option_table.h). Throws CliError with kUsageError naming the option or command at fault.
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace mirelta::cli
