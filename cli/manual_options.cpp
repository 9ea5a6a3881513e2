// manual_options: prints the OPTIONS section of the manual page mirelta-seq.1, as roff, from the
// option table, and with --synopses the synopsis line of each command that takes options of its
// own. The test cli_manual_options compares both with the checked-in page, and with --write
// puts the section into it.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command_table.h"
#include "cli/option_table.h"

namespace {

using namespace mirelta::cli;

/// `text` with each "-" a roff minus sign, as options are typed.
std::string Roff(std::string_view text) {
  std::string roff;
  for (const char letter : text) {
    if (letter == '-') roff += '\\';
    roff += letter;
  }
  return roff;
}

/// `text` in bold.
std::string Bold(std::string_view text) {
  return std::string("\\fB").append(Roff(text)).append("\\fR");
}

/// An option's spellings in bold and its value: a name in capitals (FILE, N) in italics, for
/// what the user puts there, other words (atg|table) in roman, as typed.
std::string RoffSpellings(const OptionEntry& option) {
  std::string spellings;
  if (option.shortName != 0) spellings += Bold(std::string{'-', option.shortName});
  if (!option.longName.empty()) {
    if (!spellings.empty()) spellings += ", ";
    spellings += Bold(std::string("--").append(option.longName));
  }
  if (option.value.empty()) return spellings;
  const bool placeholder =
      option.value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
  spellings += placeholder ? " \\fI" : " ";
  spellings += Roff(option.value);
  if (placeholder) spellings += "\\fR";
  return spellings;
}

std::string OptionsSection() {
  std::string roff;
  for (const OptionEntry& option : OptionTable()) {
    // Appended piece by piece: GCC 12 warns of an overlap in "literal" + string temporaries.
    roff.append(".TP\n").append(RoffSpellings(option)).append("\n");
    if (!IsEveryCommand(option.commands)) {
      roff.append("(").append(CommandsLabel(option.commands)).append(")\n");
    }
    roff.append(option.manual).append("\n");
  }
  roff += R"(.PP
Short options may be grouped
.RB ( \-sq )
and take their value attached
.RB ( \-w80 ).
.B \-\-
ends the options.
)";
  return roff;
}

/// `text` with each word in capitals (what the user puts there) in italics: "[\fIREGION\fR...]".
std::string Placeholders(std::string_view text) {
  std::string roff;
  bool inWord = false;
  for (const char letter : text) {
    const bool capital = letter >= 'A' && letter <= 'Z';
    if (capital != inWord) roff += capital ? "\\fI" : "\\fR";
    inWord = capital;
    roff += letter;
  }
  if (inWord) roff += "\\fR";
  return roff;
}

/// "\fBfind\fR \fIPATTERN\fR [\fB\-\-complement\fR] ..." for each command with options of its own.
std::string Synopses() {
  std::string roff;
  for (const CommandEntry& command : kCommandTable) {
    const auto own = OwnOptions(command.command);
    if (own.empty()) continue;
    roff += Bold(command.name);
    if (!command.operand.empty()) roff.append(" \\fI").append(Roff(command.operand)).append("\\fR");
    if (!command.after.empty()) roff.append(" \\fIFILE\\fR ").append(Placeholders(command.after));
    for (const OptionEntry* option : own) {
      roff.append(" [").append(RoffSpellings(*option)).append("]");
    }
    roff += "\n";
  }
  return roff;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc > 2 || (!mode.empty() && mode != "--synopses")) {
    std::fputs("usage: manual_options [--synopses]\n", stderr);
    return 2;
  }
  std::fputs((mode.empty() ? OptionsSection() : Synopses()).c_str(), stdout);
  return 0;
}
