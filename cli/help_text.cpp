/*
 * Builds the help as one string: fixed paragraphs, with lists between them made by walking
 * kCommandTable once for each kind of output and OptionTable() once. Every list entry goes through
 * AppendEntry, which does the column layout, so a changed table row shows up without a change
 * here. The fixed paragraphs are broken into lines by hand and must be kept within the width by
 * hand.
 */
#include "cli/help_text.h"

#include <cstddef>
#include <string_view>

#include "cli/command_table.h"
#include "cli/option_table.h"

namespace mirelta::cli {

namespace {

constexpr std::size_t kTextColumn = 25;  // where the text of each command and option starts
// Counts the indent of kTextColumn spaces too, which leaves 71 characters for the text of an
// entry.
constexpr std::size_t kLineWidth = 96;

/// One entry of a list: "  " and `name`, then `text` wrapped from kTextColumn on; a name too long
/// for the column has a line of its own.
void AppendEntry(std::string& out, std::string_view name, std::string_view text) {
  std::string line = "  ";
  line += name;
  // Keeps at least two spaces between name and text. A line of 23 characters, indent included, is
  // padded to 25 and shares its line with the text; one of 24 is written out on its own and the
  // text starts on the next line. The name itself is not wrapped, however long a synopsis gets.
  if (line.size() + 1 >= kTextColumn) {
    out += line + "\n";
    line.clear();
  }
  line.resize(kTextColumn, ' ');
  bool lineHasWord = false;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The last word has no space after it. npos + 1 wraps round to 0, so substr would give the
    // whole text again and the loop would not end; hence the empty view.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the space before the word, so a line of exactly 96 characters still fits. The first
    // word of a line is not tested: a word too long for the width goes over it, and does not leave
    // a line of spaces above it.
    if (lineHasWord && line.size() + 1 + word.size() > kLineWidth) {
      out += line + "\n";
      line.assign(kTextColumn, ' ');
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
  }
  out += line + "\n";
}

/// "-o FILE", "-h, --help", "--starts atg|table".
std::string Spellings(const OptionEntry& option) {
  std::string spellings;
  // The std::string is needed: "-" + shortName would add a char to a pointer.
  if (option.shortName != 0) spellings += std::string("-") + option.shortName;
  if (!option.longName.empty()) {
    if (!spellings.empty()) spellings += ", ";
    spellings += "--";
    spellings += option.longName;
  }
  if (!option.value.empty()) {
    spellings += ' ';
    spellings += option.value;
  }
  return spellings;
}

/// The command as typed with what it needs and the options of its own: "find PATTERN
/// [--complement] ...".
std::string Synopsis(const CommandEntry& command) {
  std::string synopsis(command.name);
  if (!command.operand.empty()) {
    synopsis += ' ';
    synopsis += command.operand;
  }
  if (!command.after.empty()) synopsis.append(" FILE ").append(command.after);
  // The options come in the order of the option table, each with its value inside the brackets,
  // such as "[--min-length N]".
  for (const OptionEntry* option : OwnOptions(command.command)) {
    synopsis.append(" [").append(Spellings(*option)).append("]");
  }
  return synopsis;
}

void AppendCommands(std::string& out, CommandOutput writes) {
  for (const CommandEntry& command : kCommandTable) {
    if (command.writes == writes) AppendEntry(out, Synopsis(command), command.help);
  }
}

}  // namespace

std::string HelpText() {
  std::string out = R"(Usage: mirelta-seq COMMAND [OPTIONS] [FILE...]

Applies Mirelta's sequence operations to every record of FASTA, FASTQ, GenBank, EMBL or plain
sequence files, plain or gzip-compressed. No FILE, or "-": standard input. Several files are
read in order. A byte-order mark and blank lines at the start are skipped; then a first line
that starts with ">" makes FASTA, "@" FASTQ (four lines a record: header, sequence, "+", quality
as long as the sequence), "LOCUS " GenBank, "ID   " EMBL (a record's header line is then ">ID
DESCRIPTION" and its sequence its letters, as Biopython writes it as FASTA), anything else one
record of plain text. Mixing FASTA and FASTQ in a file is an error.

Commands that write sequences (each record's header line as it was, then the result), as FASTQ
for FASTQ input (the quality reversed by reverse and revcomp), else as FASTA; translate always
writes FASTA:
)";
  AppendCommands(out, CommandOutput::kSequences);
  out += "Commands that write a tab-separated table with a header line (of FASTQ, only the "
         "sequences\nare read):\n";
  AppendCommands(out, CommandOutput::kTable);
  out += "A command that reads one FILE, plain or bgzip, at any offset through its samtools index:\n";
  AppendCommands(out, CommandOutput::kRegions);
  out += "\nOptions (short ones may be grouped, -sq, and take their value attached, -w80; \"--\" "
         "ends them):\n";
  for (const OptionEntry& option : OptionTable()) {
    std::string text;
    // Appended piece by piece: GCC 12 warns of an overlap in "literal" + string temporaries.
    if (!IsEveryCommand(option.commands)) {
      // Put in front of the help text, not of the spellings, so that it wraps with the text.
      text.append("(").append(CommandsLabel(option.commands)).append(") ");
    }
    text += option.help;
    AppendEntry(out, Spellings(option), text);
  }
  out += "\nExit status: 0 success, 1 a file could not be read or written, 2 a usage error.\n";
  return out;
}

}  // namespace mirelta::cli
