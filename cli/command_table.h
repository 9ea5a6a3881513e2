// The commands of mirelta-seq, one row each: how a command is typed, what it writes, the
// argument it needs before the files and its line of --help. Which options a command takes is
// said once, in the option table (option_table.h).
#pragma once

#include <string_view>

#include "cli/command_set.h"
#include "cli/options.h"

namespace mirelta::cli {

enum class CommandOutput {
  kSequences,  // FASTA, or FASTQ for FASTQ records
  kTable,      // tab-separated rows under a header line, or BED lines
  kRegions,    // FASTA or FASTQ of regions of one file, read through its index
};

struct CommandEntry {
  Command command;
  std::string_view name;     // as typed: "revcomp"
  CommandOutput writes;
  std::string_view operand;  // what it needs before the files ("PATTERN"); empty: nothing
  std::string_view help;     // what it writes, for --help
  std::string_view after = {};  // what follows its one FILE ("[REGION...]"); empty: more files
};

/// Every command, in the order --help lists them.
inline constexpr CommandEntry kCommandTable[] = {
    {Command::kFormat, "format", CommandOutput::kSequences, "",
     "the record's sequence: its lines joined, blanks removed"},
    {Command::kRna, "rna", CommandOutput::kSequences, "", "T to U"},
    {Command::kDna, "dna", CommandOutput::kSequences, "", "U to T"},
    {Command::kUpper, "upper", CommandOutput::kSequences, "", "letters to upper case"},
    {Command::kLower, "lower", CommandOutput::kSequences, "", "letters to lower case"},
    {Command::kReverse, "reverse", CommandOutput::kSequences, "", "the reversal"},
    {Command::kComplement, "complement", CommandOutput::kSequences, "", "the complement"},
    {Command::kRevcomp, "revcomp", CommandOutput::kSequences, "", "the reverse complement"},
    {Command::kTranslate, "translate", CommandOutput::kSequences, "",
     "the translation in one frame or all six (--frame) by a translation table (--table): one "
     "letter per 3 bases, \"*\" a stop codon, \"X\" a codon with a byte other than ACGTU or "
     "cut short"},
    {Command::kFind, "find", CommandOutput::kTable, "PATTERN",
     "every match of PATTERN, letters compared ignoring case, each search starting after the "
     "previous match. Columns: name, start, end, match (1-based)"},
    {Command::kOrfs, "orfs", CommandOutput::kTable, "",
     "every open reading frame (ATG to the first in-frame stop codon, either case, U not read "
     "as T), each search starting one after the last start codon examined, so ORFs nested in a "
     "longer one are listed too. Columns: name, start, end, length (stop codon included)"},
    {Command::kStats, "stats", CommandOutput::kTable, "",
     "one row per record: name, length, A, C, G, T, other, GC%"},
    {Command::kFaidx, "faidx", CommandOutput::kRegions, "",
     "each REGION of FILE, as samtools faidx writes it (fqidx for FASTQ): a header line of the "
     "REGION as given, then its bases; with no REGION only the index is made. A REGION is "
     "NAME, NAME:START, NAME:START-END or NAME:-END, 1-based, both ends included, commas "
     "allowed; {NAME}:START-END for a NAME that holds a colon. The index is FILE.fai (and "
     "FILE.gzi for bgzip), built when missing or older than FILE, or in ~/.cache/mirelta when "
     "FILE's folder takes no new file",
     "[REGION...]"},
    {Command::kRecords, "records", CommandOutput::kTable, "",
     "one row per record: name, length, features (GenBank and EMBL; \".\" for FASTA and "
     "FASTQ), description"},
    {Command::kFeatures, "features", CommandOutput::kTable, "",
     "every feature of GenBank and EMBL records: record, type, start, end (1-based, over the "
     "parts in the record), strand, location as written, name (/gene, /locus_tag, /label or "
     "/product); FASTA input is an error"},
};


/// The command typed as `name`; null for none.
const CommandEntry* FindCommandNamed(std::string_view name);

/// The row of `command`.
const CommandEntry& CommandEntryOf(Command command);

/// The commands that write `output`.
constexpr CommandSet CommandsWriting(CommandOutput output) {
  CommandSet commands;
  for (const CommandEntry& entry : kCommandTable) {
    if (entry.writes == output) commands.Add(entry.command);
  }
  return commands;
}

/// Every command.
constexpr CommandSet EveryCommand() {
  CommandSet commands;
  for (const CommandEntry& entry : kCommandTable) commands.Add(entry.command);
  return commands;
}

}  // namespace mirelta::cli
