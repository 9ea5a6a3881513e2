#include "cli/options.h"

#include <string_view>
#include <utility>

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "cli/option_table.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

namespace {

/// Walks the arguments; an option's value is attached ("-w80", "--frame=2") or the next one.
class ArgumentWalk {
 public:
  explicit ArgumentWalk(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool Done() const { return next_ >= arguments_.size(); }
  const std::string& Take() { return arguments_[next_++]; }
  std::string Value(const std::string& option) {
    if (Done()) FailUsage(option, "needs a value");
    return Take();
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

/// find's PATTERN against --bed and --degenerate.
void CheckPattern(const Options& options) {
  // The pattern is the name of every BED line, a field of its own.
  if (options.bed && options.pattern.find_first_of("\t\r\n") != std::string::npos) {
    FailUsage("--bed", "the PATTERN holds a tab or a line break, which a BED name cannot");
  }
  for (const char& letter : options.pattern) {
    if (options.degenerate && !IsDegeneratePattern(std::string_view(&letter, 1))) {
      FailUsage("--degenerate",
                "the PATTERN holds '" + std::string(1, letter) +
                    "', which is no IUPAC nucleotide code (A C G T U R Y S W K M B D H V N)");
    }
  }
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  ArgumentWalk walk(arguments);
  const CommandEntry* command = nullptr;
  bool haveOperand = false;
  bool optionsEnded = false;
  // The options given, as spelled, checked against the command at the end.
  std::vector<std::pair<const OptionEntry*, std::string>> given;
  while (!walk.Done()) {
    const std::string argument = walk.Take();
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      if (!command) {
        command = FindCommandNamed(argument);
        if (!command) FailUsage(argument, "unknown command (see mirelta-seq --help)");
        options.command = command->command;
      } else if (!command->operand.empty() && !haveOperand) {
        haveOperand = true;
        options.pattern = argument;
      } else if (!command->after.empty() && !options.files.empty()) {
        options.regions.push_back(argument);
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
      // --name, --name=VALUE or --name VALUE.
      const std::size_t equals = argument.find('=');
      const std::string name = argument.substr(0, equals);
      const OptionEntry* option = FindLongOption(name);
      if (!option) FailUsage(name, "unknown option (see mirelta-seq --help)");
      std::string value;
      if (equals != std::string::npos) {
        if (option->value.empty()) FailUsage(name, "takes no value");
        value = argument.substr(equals + 1);
      } else if (!option->value.empty()) {
        value = walk.Value(name);
      }
      option->take(options, name, value);
      given.emplace_back(option, name);
      continue;
    }
    // Short options, which may be grouped: -sq, -w80, -o FILE.
    for (std::size_t at = 1; at < argument.size(); ++at) {
      const std::string name = {'-', argument[at]};
      const OptionEntry* option = FindShortOption(argument[at]);
      if (!option) FailUsage(name, "unknown option (see mirelta-seq --help)");
      given.emplace_back(option, name);
      if (option->value.empty()) {
        option->take(options, name, "");
        continue;
      }
      // The value is the rest of the argument, or else the next one.
      const bool attached = at + 1 < argument.size();
      option->take(options, name, attached ? argument.substr(at + 1) : walk.Value(name));
      break;
    }
  }
  if (options.help || options.version) return options;
  if (!command) FailUsage("mirelta-seq", "no command given (see mirelta-seq --help)");
  if (!command->operand.empty()) {
    const std::string name(command->name), operand(command->operand);
    if (!haveOperand) FailUsage(name, "needs a " + operand);
    if (options.pattern.empty()) FailUsage(name, "the " + operand + " is empty");
  }
  if (options.command == Command::kFind) CheckPattern(options);
  for (const auto& [option, name] : given) {
    if (!option->commands.Has(options.command)) {
      FailUsage(name, "only for " + CommandsLabel(option->commands));
    }
  }
  if (!command->after.empty()) {
    // One file, read at any offset through its index: standard input cannot be.
    const std::string name(command->name);
    if (options.files.empty()) FailUsage(name, "needs a FILE");
    if (options.files[0] == "-") FailUsage(name, "reads a file through its index, not standard input");
  }
  if (options.files.empty()) options.files.push_back("-");
  return options;
}

}  // namespace mirelta::cli
