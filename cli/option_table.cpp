/*
 * Keeps one row per option in kOptions: its spellings, the commands that take it, its texts for
 * the help and the manual, and the function that stores its value in Options. The lookups, labels
 * and synopses below all walk that array, so a new option is a new row, with a Take function if no
 * present one fits. The order of the rows is also the order in which the help and the manual list
 * them. Each Take function that can refuse a value checks it before storing it, and counts on
 * FailUsage not returning.
 */
#include "cli/option_table.h"

#include <charconv>

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "sequence/genetic_code.h"

namespace mirelta::cli {

namespace {

// Reads the whole of text as a decimal number. from_chars skips no spaces and takes no plus sign,
// and end must reach the end of the text, so "12x", " 5", "+3" and "" are all refused. A minus
// sign is taken, so callers must check the range themselves. A number too big for long long sets
// error and gets the same message.
long long Number(const std::string& option, const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    FailUsage(option, "not a number: '" + text + "'");
  }
  return value;
}

/// An option without a value, which sets `flag`.
template <bool Options::*flag>
void TakeFlag(Options& options, const std::string& /*name*/, const std::string& /*value*/) {
  // The member is a template argument, so each flag gets a function with the same parameters as
  // the other Take functions and fits the same column of the table. Name and value are ignored,
  // and giving a flag twice changes nothing.
  options.*flag = true;
}

void TakeOutput(Options& options, const std::string& name, const std::string& value) {
  if (value.empty()) FailUsage(name, "needs a file name");
  options.output = value;
}

void TakeWidth(Options& options, const std::string& name, const std::string& value) {
  const long long width = Number(name, value);
  // Tested while the number is still signed: cast to std::size_t, -1 would become the largest
  // width there is. 0 is let through, as it means one line per sequence.
  if (width < 0) FailUsage(name, "must be 0 or more: '" + value + "'");
  options.width = static_cast<std::size_t>(width);
}

void TakeFrame(Options& options, const std::string& name, const std::string& value) {
  const long long frame = Number(name, value);
  // 0 needs a test of its own because it lies between -3 and 3. Above 3 only kAllFrames passes,
  // which the message gives as 6.
  if (frame == 0 || frame < -3 || (frame > 3 && frame != kAllFrames)) {
    FailUsage(name, "must be 1, 2, 3, -1, -2, -3 or 6: '" + value + "'");
  }
  options.frame = static_cast<int>(frame);
}

void TakeTable(Options& options, const std::string& name, const std::string& value) {
  const long long table = Number(name, value);
  // The range test comes first so that the cast to int keeps the value: with a 32-bit int,
  // 4294967297 would turn into 1 and pass as the standard code. Numbers in the range that have no
  // table, such as 7, are then refused by FindGeneticCode.
  if (table < 1 || table > 99 || !FindGeneticCode(static_cast<int>(table))) {
    FailUsage(name, "no such translation table: '" + value + "' (tables: " +
                        GeneticCodeNumbers() + ")");
  }
  options.table = static_cast<int>(table);
}

void TakeStarts(Options& options, const std::string& name, const std::string& value) {
  // The words are compared exactly, so "ATG" in capitals is refused.
  if (value != "atg" && value != "table") FailUsage(name, "must be atg or table: '" + value + "'");
  // Assigned for both words, so "atg" also sets the option back if "table" was stored before it.
  options.tableStarts = value == "table";
}

void TakeMinLength(Options& options, const std::string& name, const std::string& value) {
  const long long length = Number(name, value);
  // As for the width, a negative number must be refused before the cast, or -1 would become a huge
  // minimum that leaves out every ORF.
  if (length < 0) FailUsage(name, "must be 0 or more: '" + value + "'");
  options.minLength = static_cast<std::size_t>(length);
}

// Stores the name only. The file is not opened here, so a missing one does not show up as a usage
// error at this point.
void TakeRegionFile(Options& options, const std::string& name, const std::string& value) {
  if (value.empty()) FailUsage(name, "needs a file name");
  options.regionFile = value;
}

// Both sets are used in the rows and also compared with a row's set in IsEveryCommand and
// CommandsLabel. The comparison is by content, so it does not matter how a row spells out its set.
constexpr CommandSet kEveryCommand = EveryCommand();
// Taken from what each command is listed as writing, so a new command that writes sequences gets
// -w and -s without a change to their rows.
constexpr CommandSet kSequenceCommands = CommandsWriting(CommandOutput::kSequences);

// The manual's texts are roff: a line that starts with "." is a request, "\-" a minus sign.
constexpr OptionEntry kOptions[] = {
    {'o', "", "FILE", kEveryCommand,
     "write to FILE (or the file its symbolic links lead to) through a temporary file renamed "
     "over it when all went well, keeping its permissions and owner; a device, a FIFO or "
     "/dev/stdout is written in place",
     R"roff(Write to
.I FILE
instead of standard output.
When
.I FILE
is a symbolic link, the file it leads to is written and the link stays.
The output is written into a temporary file in the same folder as that file, flushed to the
disk and renamed over it only when the whole run succeeded; a failed run leaves no new file and
no temporary file, and an existing file stays as it was.
A file that is replaced keeps its permissions, and its owner where the user may give it (as
root); a file the user may not write is not replaced.
A device, FIFO or socket is written in place, never replaced, and so is a descriptor that the
program was given
.RB ( /dev/stdout ", " /dev/stderr ", " /dev/fd/\fIN\fR ", " /proc/self/fd/\fIN\fR ),
as the shell opened it: appending, for one.)roff",
     TakeOutput},
    {'w', "", "N", kSequenceCommands.With(Command::kFaidx),
     "line width of FASTA output (default 60; 0: one line); FASTQ keeps one line, but faidx "
     "wraps FASTQ's sequence and quality alike, as samtools fqidx",
     R"roff(Line width of FASTA output; 60 by default, 0 for one line per sequence.
FASTQ output keeps each sequence on one line;
.B faidx
wraps a FASTQ region's sequence and quality alike, as
.B samtools fqidx
does.)roff",
     TakeWidth},
    {'s', "", "", kSequenceCommands, "sequences only, one per line, without header lines",
     R"roff(Sequences only: one line per result, no header lines.)roff",
     TakeFlag<&Options::sequencesOnly>},
    {'q', "", "", kEveryCommand, "no progress bar (shown on a terminal for files over 50 MB)",
     R"roff(No progress bar.
The progress bar shows on standard error only when standard error is a terminal and the input
is a file of more than 50 MB.)roff",
     TakeFlag<&Options::quiet>},
    {0, "frame", "F", {Command::kTranslate},
     "the frame translated: 1, 2, 3 (default 1), -1, -2, -3 (frame 1-3 of the reverse "
     "complement), or 6 for all six, as six records whose header lines end in \" frame=F\"",
     R"roff(The frame that
.B translate
reads: 1, 2 or 3 (default 1), \-1, \-2 or \-3, or 6 for all six, as told under
.BR translate .
Another value is a usage error.)roff",
     TakeFrame},
    {0, "table", "N", {Command::kTranslate, Command::kOrfs},
     "the NCBI translation table, one of 1-6, 9-16, 21-33: 1 the standard code (the window's; "
     "default), 2 vertebrate mitochondrial, 11 bacterial, archaeal and plant plastid, ... orfs "
     "ends an ORF at every stop codon of the table, also at those that tables 27, 28 and 31 mark "
     "as stops but translate reads as amino acids (27: TGA W; 28: TAA TAG Q, TGA W; 31: TAA TAG "
     "E)",
     R"roff(The NCBI translation table: one of 1\(en6, 9\(en16, 21\(en33, default 1,
the standard code that the window uses; 2 vertebrate mitochondrial, 11 bacterial, archaeal and
plant plastid.
Another number is a usage error.
.B orfs
ends an ORF at every stop codon that NCBI marks for the table, also where tables 27, 28 and 31
mark a codon as a stop that
.B translate
reads as an amino acid (27: TGA W; 28: TAA, TAG Q, TGA W; 31: TAA, TAG E).)roff",
     TakeTable},
    {0, "starts", "atg|table", {Command::kOrfs},
     "start at ATG alone (atg, the default) or at the table's start codons (table; 1: TTG CTG "
     "ATG; 11: TTG CTG ATT ATC ATA ATG GTG)",
     R"roff(Where an ORF starts:
.B atg
(the default) at ATG alone,
.B table
at any of the table's start codons (table 1: TTG, CTG, ATG; table 11: TTG, CTG, ATT, ATC,
ATA, ATG, GTG).)roff",
     TakeStarts},
    {0, "min-length", "N", {Command::kOrfs},
     "list only ORFs of N bases or more, stop codon included (default 0)",
     R"roff(Only ORFs of at least
.I N
bases, the stop codon included, are listed (default 0).
The walk is the same as without it: the shorter ones are only left out of the table.)roff",
     TakeMinLength},
    {0, "complement", "", {Command::kFind},
     "search the complement of PATTERN (not reversed); with --degenerate each code is "
     "complemented (R to Y)",
     R"roff(The complement of
.I PATTERN
is searched (A and T, C and G exchanged, not reversed).
With
.B \-\-degenerate
each code is replaced by the code of the complementary bases (R by Y, B by V, N stays).)roff",
     TakeFlag<&Options::complement>},
    {0, "degenerate", "", {Command::kFind},
     "PATTERN of IUPAC codes, each standing for its bases: A C G T, U (as T), R=AG Y=CT S=CG "
     "W=AT K=GT M=AC B=CGT D=AGT H=ACT V=ACG N=ACGT, either case. A sequence letter matches when "
     "it is one of them (A C G T U, either case); any other (N, R, -) matches nothing, as in "
     "seqkit locate -d",
     R"roff(Every letter of
.I PATTERN
is an IUPAC nucleotide code, in either case, that stands for a set of bases: A, C, G, T, U
(the same base as T), R (A or G), Y (C or T), S (C or G), W (A or T), K (G or T), M (A or C),
B (not A), D (not C), H (not G), V (not T) and N (any base).
A letter of the sequence matches a code when it is one of the bases of its set: A, C, G, T or
U, in either case.
Any other letter of the sequence, an N or another code included, is no known base and matches
nothing, as in
.BR "seqkit locate \-d" .
A pattern with any other byte is a usage error.)roff",
     TakeFlag<&Options::degenerate>},
    {0, "both-strands", "", {Command::kFind, Command::kOrfs},
     "also the reverse strand; adds a column strand (+ or -) after end. find: where the reverse "
     "complement of what is searched matches, in forward positions; a - row's match is read on "
     "its strand (the reverse complement of the bytes). Rows by start, + before -; each strand "
     "walks from match to match on its own, so a palindrome gives a + and a - row. orfs: the "
     "reverse complement is walked too; its ORFs come after the forward strand's, in forward "
     "coordinates",
     R"roff(The reverse strand too, with a column strand
.RB ( + " or " \- )
after end.
.B find
writes a row for every place where the reverse complement of what is searched matches, in the
same forward positions; the match of a
.B \-
row is read on its strand: the reverse complement of the matched bytes.
Each strand walks from match to match on its own; the rows come in order of start, a
.B +
row before a
.B \-
row at the same start, so a palindrome such as GAATTC gives both.
.B orfs
walks the reverse complement after the record itself.
A reverse ORF's start and end are positions of the record as given (start < end), its stop
codon at the start end; the reverse ORFs come in the order the walk finds them on the reverse
complement (by descending end).)roff",
     TakeFlag<&Options::bothStrands>},
    {0, "bed", "", {Command::kFind, Command::kOrfs, Command::kFeatures},
     "BED6 lines in place of the table, no header line: chrom (the record's name), start "
     "(0-based), end, name (find: PATTERN as given; orfs: orf_1, orf_2, ... in each record), "
     "score 0, strand. A record without a name (plain text, or nothing after \">\") is an error. "
     "features: BED12, a block per part in the record (the name, else the type; strand + - or "
     ".)",
     R"roff(BED6 lines in place of the table, without a header line: chrom (the
record's name), start (0-based), end, name, score (0) and strand.
For
.B find
the name is
.I PATTERN
as given (which then may hold no tab or line break) and the strand is that of the match;
for
.B orfs
the name is orf_1, orf_2, ... counted from 1 in each record, and the strand
.B +
or, with
.BR \-\-both\-strands ,
.BR \- .
.B bedtools getfasta \-s
gives back from the same FASTA file exactly the bytes matched, reverse-complemented for a
.B \-
line, or the ORF.
A record without a name (plain text, or a header line with nothing after its
.BR > )
is an error: a BED line needs its chrom.
.B features
writes BED12: a line per feature from its first to its last base in the record, named by its
name or else its type, with strand
.BR + ,
.B \-
or
.B .
(no strand, or parts on both), thickStart and thickEnd the same as start and end, itemRgb 0,
and a block for each part of its location in the record, in the order of their starts, parts
that overlap made one.
Parts in other records are left out, and a feature with none in the record is left out with a
warning.
.B bedtools getfasta \-split \-s
gives back the feature's bases, joined.)roff",
     TakeFlag<&Options::bed>},
    {'i', "reverse-complement", "", {Command::kFaidx},
     "the reverse complement of each region (A-T, C-G, U to A, R-Y, K-M, B-V, D-H, case kept; a "
     "FASTQ quality reversed), its header line ending in \"/rc\", as samtools faidx -i",
     R"roff(Each region's reverse complement: A and T, C and G, R and Y, K and M, B and V, D and H
exchanged and U made A, in either case, other bytes kept; a FASTQ region's quality is reversed.
The header line is the region followed by
.BR /rc ,
as
.B samtools faidx \-i
writes it.)roff",
     TakeFlag<&Options::reverseComplement>},
    {'r', "region-file", "FILE", {Command::kFaidx},
     "also the regions of FILE, one a line (a CR before the line break is dropped), before "
     "those given after the FILE",
     R"roff(Also the regions listed in
.IR FILE ,
one per line (a CR at the end of a line is dropped), written before those given on the command
line.
A blank line is a region that names no record.)roff",
     TakeRegionFile},
    {'h', "help", "", kEveryCommand, "this help",
     R"roff(Print a summary of commands and options.)roff",
     TakeFlag<&Options::help>},
    {0, "version", "", kEveryCommand, "the program's version",
     R"roff(Print the program's version.)roff",
     TakeFlag<&Options::version>},
};

}  // namespace

// The span points at a constant array that lives as long as the program, so callers may keep it,
// and pointers to its entries, without copying.
std::span<const OptionEntry> OptionTable() { return kOptions; }

// Finds the row whose long name is exactly what follows "--". Shortened names are not matched, and
// neither is "--table=4", so a value must be split off before the call. Gives nullptr for a
// spelling without the two dashes or one that no row has.
const OptionEntry* FindLongOption(std::string_view spelling) {
  if (!spelling.starts_with("--")) return nullptr;
  spelling.remove_prefix(2);
  for (const OptionEntry& entry : kOptions) {
    // Rows such as -o and -w have an empty long name. Without the first test a bare "--" would
    // match the first of them.
    if (!entry.longName.empty() && entry.longName == spelling) return &entry;
  }
  return nullptr;
}

const OptionEntry* FindShortOption(char letter) {
  for (const OptionEntry& entry : kOptions) {
    // A shortName of 0 marks a row with no short spelling, so a letter of 0 must not match such a
    // row.
    if (entry.shortName != 0 && entry.shortName == letter) return &entry;
  }
  return nullptr;
}

bool IsEveryCommand(CommandSet commands) { return commands == kEveryCommand; }

// Names a set of commands for the help and the manual. A set that holds all the commands that
// write sequences gets one phrase for them, followed by the names of the others: -w gives
// "commands that write sequences and faidx". A set with only some of them, such as that of
// --table, has each command named, in the order of kCommandTable.
std::string CommandsLabel(CommandSet commands) {
  if (commands == kSequenceCommands) return "commands that write sequences";
  // Holds asks for the whole group. One sequence command missing from the set makes this false,
  // and the loop then names those present one by one.
  const bool sequenceCommands = commands.Holds(kSequenceCommands);
  std::vector<std::string_view> names;
  if (sequenceCommands) names.push_back("commands that write sequences");
  for (const CommandEntry& entry : kCommandTable) {
    // Leaves out a command that the phrase already covers, so that it is not listed twice.
    if (commands.Has(entry.command) && !(sequenceCommands && kSequenceCommands.Has(entry.command))) {
      names.push_back(entry.name);
    }
  }
  std::string label;
  for (std::size_t index = 0; index < names.size(); ++index) {
    // " and " goes before the last name and ", " before the ones between: two names give "a and
    // b", three give "a, b and c". The first name gets nothing before it, so a single name stands
    // alone.
    if (index > 0) label += index + 1 == names.size() ? " and " : ", ";
    label += names[index];
  }
  return label;
}

// Lists the options worth showing in a command's synopsis: those it takes that some command of the
// same kind of output does not. For translate, --frame is listed because rna, which also writes
// sequences, lacks it; -s is not, because all of that kind take it. An option that every command
// takes, such as -q, is not listed for any of them.
std::vector<const OptionEntry*> OwnOptions(Command command) {
  // Starts with the commands that write the same kind of output, the command itself among them. If
  // it were the only one, nothing in the set could lack an option it takes and the list would be
  // empty, so the set is widened below. For faidx that makes -w an own option, since find does not
  // take it.
  CommandSet kin = CommandsWriting(CommandEntryOf(command).writes);
  // A command alone in what it writes (faidx) names every option that not every command takes.
  if (kin == CommandSet{command}) kin = kEveryCommand;
  std::vector<const OptionEntry*> own;
  for (const OptionEntry& entry : kOptions) {
    if (!entry.commands.Has(command)) continue;
    for (const CommandEntry& other : kCommandTable) {
      // One command of the kind without the option is enough.
      if (kin.Has(other.command) && !entry.commands.Has(other.command)) {
        own.push_back(&entry);
        // Stops at the first such command, or the option would be added again for each further one
        // that lacks it.
        break;
      }
    }
  }
  // The pointers lead into kOptions and stay valid for the whole run. They are in the order of its
  // rows, and the vector is empty for a command with no options of its own.
  return own;
}

}  // namespace mirelta::cli
