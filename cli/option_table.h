// The options of mirelta-seq, one row each: its spellings, its value, the commands that take
// it, its text in --help and in the manual page, and how it sets Options. The parser, --help
// and the OPTIONS section of mirelta-seq.1 are all made from this table; the test
// cli_manual_options fails when the checked-in page says otherwise.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_set.h"
#include "cli/options.h"

namespace mirelta::cli {

struct OptionEntry {
  char shortName;             // 'o' for -o; 0: none
  std::string_view longName;  // "both-strands" for --both-strands; empty: none
  std::string_view value;     // what its value is called ("FILE", "N", "atg|table"); empty: none
  CommandSet commands;        // the commands that take it
  std::string_view help;      // what it does, for --help
  std::string_view manual;    // what it does, as roff lines for the manual page
  /// Sets `options` from `value` (empty for an option without one); `name` is the option as
  /// given, for the usage error of a bad value.
  void (*take)(Options& options, const std::string& name, const std::string& value);
};

/// Every option, in the order --help and the manual page list them.
std::span<const OptionEntry> OptionTable();

/// The option spelled `--name` (given with its dashes); null for none.
const OptionEntry* FindLongOption(std::string_view spelling);
/// The option spelled `-letter`; null for none.
const OptionEntry* FindShortOption(char letter);

/// Whether every command takes `commands`.
bool IsEveryCommand(CommandSet commands);

/// The commands of a set as the usage errors and the help name them: "translate and orfs",
/// "commands that write sequences".
std::string CommandsLabel(CommandSet commands);

/// The options that `command` takes beyond those that every command writing what it writes
/// takes (as -w and -s for the sequence commands), or for a command alone in what it writes,
/// beyond those of every command: the options its synopsis names.
std::vector<const OptionEntry*> OwnOptions(Command command);

}  // namespace mirelta::cli
