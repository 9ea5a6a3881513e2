#include "cli/options.h"

#include <charconv>
#include <utility>

#include "cli/cli_error.h"
#include "sequence/genetic_code.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

namespace {

constexpr std::pair<const char*, Command> kCommands[] = {
    {"format", Command::kFormat},         {"rna", Command::kRna},
    {"dna", Command::kDna},               {"upper", Command::kUpper},
    {"lower", Command::kLower},           {"reverse", Command::kReverse},
    {"complement", Command::kComplement}, {"revcomp", Command::kRevcomp},
    {"translate", Command::kTranslate},   {"find", Command::kFind},
    {"orfs", Command::kOrfs},             {"stats", Command::kStats},
};

[[noreturn]] void Usage(const std::string& name, const std::string& reason) {
  throw CliError(name, reason, kUsageError);
}

long long Number(const std::string& option, const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    Usage(option, "not a number: '" + text + "'");
  }
  return value;
}

/// Walks the arguments; an option's value is attached ("-w80", "--frame=2") or the next one.
class ArgumentWalk {
 public:
  explicit ArgumentWalk(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool Done() const { return next_ >= arguments_.size(); }
  const std::string& Take() { return arguments_[next_++]; }
  std::string Value(const std::string& option) {
    if (Done()) Usage(option, "needs a value");
    return Take();
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

}  // namespace

bool WritesFasta(Command command) {
  return command != Command::kFind && command != Command::kOrfs && command != Command::kStats;
}

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  ArgumentWalk walk(arguments);
  bool haveCommand = false;
  bool havePattern = false;
  bool optionsEnded = false;
  std::vector<std::string> given;  // options given, checked against the command at the end
  while (!walk.Done()) {
    std::string argument = walk.Take();
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      if (!haveCommand) {
        haveCommand = true;
        bool known = false;
        for (const auto& [name, command] : kCommands) {
          if (argument == name) {
            options.command = command;
            known = true;
          }
        }
        if (!known) Usage(argument, "unknown command (see mirelta-seq --help)");
      } else if (options.command == Command::kFind && !havePattern) {
        havePattern = true;
        options.pattern = argument;
      } else {
        options.files.push_back(argument);
      }
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument.starts_with("--")) {
      std::string name = argument;
      std::string value;
      bool hasValue = false;
      if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
        hasValue = true;
      }
      if (name == "--help" || name == "--version" || name == "--complement" ||
          name == "--both-strands" || name == "--degenerate" || name == "--bed") {
        if (hasValue) Usage(name, "takes no value");
        options.help |= name == "--help";
        options.version |= name == "--version";
        options.complement |= name == "--complement";
        options.bothStrands |= name == "--both-strands";
        options.degenerate |= name == "--degenerate";
        options.bed |= name == "--bed";
      } else if (name == "--frame") {
        if (!hasValue) value = walk.Value(name);
        const long long frame = Number(name, value);
        if (frame == 0 || frame < -3 || (frame > 3 && frame != kAllFrames)) {
          Usage(name, "must be 1, 2, 3, -1, -2, -3 or 6: '" + value + "'");
        }
        options.frame = static_cast<int>(frame);
      } else if (name == "--table") {
        if (!hasValue) value = walk.Value(name);
        const long long table = Number(name, value);
        if (table < 1 || table > 99 || !FindGeneticCode(static_cast<int>(table))) {
          Usage(name, "no such translation table: '" + value + "' (tables: " +
                          GeneticCodeNumbers() + ")");
        }
        options.table = static_cast<int>(table);
      } else if (name == "--starts") {
        if (!hasValue) value = walk.Value(name);
        if (value != "atg" && value != "table") {
          Usage(name, "must be atg or table: '" + value + "'");
        }
        options.tableStarts = value == "table";
      } else if (name == "--min-length") {
        if (!hasValue) value = walk.Value(name);
        const long long length = Number(name, value);
        if (length < 0) Usage(name, "must be 0 or more: '" + value + "'");
        options.minLength = static_cast<std::size_t>(length);
      } else {
        Usage(name, "unknown option (see mirelta-seq --help)");
      }
      given.push_back(name);
      continue;
    }
    // Short options, which may be grouped: -sq, -w80, -o FILE.
    for (std::size_t at = 1; at < argument.size(); ++at) {
      const std::string name = std::string("-") + argument[at];
      given.push_back(name);
      if (name == "-s") {
        options.sequencesOnly = true;
      } else if (name == "-q") {
        options.quiet = true;
      } else if (name == "-h") {
        options.help = true;
      } else if (name == "-o" || name == "-w") {
        const std::string value = at + 1 < argument.size() ? argument.substr(at + 1) : walk.Value(name);
        if (name == "-o") {
          if (value.empty()) Usage(name, "needs a file name");
          options.output = value;
        } else {
          const long long width = Number(name, value);
          if (width < 0) Usage(name, "must be 0 or more: '" + value + "'");
          options.width = static_cast<std::size_t>(width);
        }
        break;
      } else {
        Usage(name, "unknown option (see mirelta-seq --help)");
      }
    }
  }
  if (options.help || options.version) return options;
  if (!haveCommand) Usage("mirelta-seq", "no command given (see mirelta-seq --help)");
  if (options.command == Command::kFind) {
    if (!havePattern) Usage("find", "needs a PATTERN");
    if (options.pattern.empty()) Usage("find", "the PATTERN is empty");
    // The pattern is the name of every BED line, a field of its own.
    if (options.bed && options.pattern.find_first_of("\t\r\n") != std::string::npos) {
      Usage("--bed", "the PATTERN holds a tab or a line break, which a BED name cannot");
    }
    for (const char& letter : options.pattern) {
      if (options.degenerate && !IsDegeneratePattern(std::string_view(&letter, 1))) {
        Usage("--degenerate", "the PATTERN holds '" + std::string(1, letter) +
                                  "', which is no IUPAC nucleotide code (A C G T U R Y S W K M B D H V N)");
      }
    }
  }
  for (const std::string& name : given) {
    if (name == "--frame" && options.command != Command::kTranslate) {
      Usage(name, "only for translate");
    }
    if ((name == "--complement" || name == "--degenerate") && options.command != Command::kFind) {
      Usage(name, "only for find");
    }
    if (name == "--both-strands" && options.command != Command::kFind &&
        options.command != Command::kOrfs) {
      Usage(name, "only for find and orfs");
    }
    if (name == "--bed" && options.command != Command::kFind && options.command != Command::kOrfs) {
      Usage(name, "only for find and orfs");
    }
    if (name == "--table" && options.command != Command::kTranslate &&
        options.command != Command::kOrfs) {
      Usage(name, "only for translate and orfs");
    }
    if ((name == "--starts" || name == "--min-length") && options.command != Command::kOrfs) {
      Usage(name, "only for orfs");
    }
    if ((name == "-w" || name == "-s") && !WritesFasta(options.command)) {
      Usage(name, "only for commands that write sequences");
    }
  }
  if (options.files.empty()) options.files.push_back("-");
  return options;
}

std::string HelpText() {
  return R"(Usage: mirelta-seq COMMAND [OPTIONS] [FILE...]

Applies Mirelta's sequence operations to every record of FASTA, FASTQ or plain sequence files,
plain or gzip-compressed. No FILE, or "-": standard input. Several files are read in order.
A byte-order mark and blank lines at the start are skipped; then a first line that starts with
">" makes FASTA, "@" FASTQ (four lines a record: header, sequence, "+", quality as long as the
sequence), anything else one record of plain text. Mixing FASTA and FASTQ in a file is an error.

Commands that write sequences (each record's header line as it was, then the result), as FASTQ
for FASTQ input (the quality reversed by reverse and revcomp), else as FASTA; translate always
writes FASTA:
  format                 the record's sequence: its lines joined, blanks removed
  rna | dna              T to U | U to T
  upper | lower          letters to upper | lower case
  reverse | complement | revcomp
                         the reversal, the complement, the reverse complement
  translate [--frame F] [--table N]
                         the translation in frame F: 1, 2, 3 (default 1), -1, -2, -3 (frame
                         1-3 of the reverse complement), or 6 for all six, as six records
                         whose header lines end in " frame=F"; one letter per 3 bases, "*"
                         a stop codon, "X" a codon with a byte other than ACGTU or cut short
Commands that write a tab-separated table with a header line (of FASTQ, only the sequences
are read):
  find PATTERN [--complement] [--both-strands] [--degenerate]
                         every match, letters compared ignoring case, each search starting
                         after the previous match; --complement searches the complement of
                         PATTERN (not reversed). Columns: name, start, end, match (1-based)
      --both-strands     also the reverse strand: where the reverse complement of what is
                         searched matches, in forward positions. Adds a column strand (+ or
                         -) after end; a - row's match is read on its strand (the reverse
                         complement of the bytes). Rows by start, + before -; each strand
                         walks from match to match on its own: a palindrome gives + and -
      --degenerate       PATTERN of IUPAC codes, each standing for its bases: A C G T, U (as
                         T), R=AG Y=CT S=CG W=AT K=GT M=AC B=CGT D=AGT H=ACT V=ACG N=ACGT,
                         either case. A sequence letter matches when it is one of them (A C
                         G T U, either case); any other (N, R, -) matches nothing, as in
                         seqkit locate -d. --complement complements each code (R to Y)
  orfs [--table N] [--starts atg|table] [--min-length N] [--both-strands]
                         every open reading frame (ATG to the first in-frame stop codon,
                         either case, U not read as T), each search starting one after the
                         last start codon examined, so ORFs nested in a longer one are listed
                         too. Columns: name, start, end, length (stop codon included)
    --starts table       start at the table's start codons (1: TTG CTG ATG; 11: TTG CTG ATT
                         ATC ATA ATG GTG), not at ATG alone
    --min-length N       list only ORFs of N bases or more, stop codon included (default 0)
    --both-strands       also walk the reverse complement; adds a column strand (+ or -); its
                         ORFs come after the forward strand's, in forward coordinates
  find, orfs --bed       BED6 lines in place of the table, no header line: chrom (the
                         record's name), start (0-based), end, name (find: PATTERN as given;
                         orfs: orf_1, orf_2, ... in each record), score 0, strand. A record
                         without a name (plain text, or nothing after ">") is an error
  stats                  one row per record: name, length, A, C, G, T, other, GC%

  --table N  (translate, orfs) the NCBI translation table, one of 1-6, 9-16, 21-33: 1 the
             standard code (the window's; default), 2 vertebrate mitochondrial, 11 bacterial,
             archaeal and plant plastid, ... orfs ends an ORF at every stop codon of the table,
             also at those that tables 27, 28 and 31 mark as stops but translate reads as
             amino acids (27: TGA W; 28: TAA TAG Q, TGA W; 31: TAA TAG E)

Options:
  -o FILE   write to FILE (or the file its symbolic links lead to) through a temporary file
            renamed over it when all went well, keeping its permissions and owner; a device,
            a FIFO or /dev/stdout is written in place
  -w N      line width of FASTA output (default 60; 0: one line); FASTQ keeps one line
  -s        sequences only, one per line, without header lines
  -q        no progress bar (shown on a terminal for files over 50 MB)
  -h, --help     this help
  --version      the program's version

Exit status: 0 success, 1 a file could not be read or written, 2 a usage error.
)";
}

}  // namespace mirelta::cli
