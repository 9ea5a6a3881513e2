// mirelta-seq's command line: the usage errors, each naming its culprit, the values, groups
// and files that it takes, and --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "cli/help_text.h"
#include "cli/option_table.h"
#include "cli/options.h"

namespace mirelta::cli {
namespace {

// Runs ParseOptions and HelpText inside the test process, with command lines given as lists of
// words that leave out the program's name. Bad lines must throw a CliError: the parameterized
// cases check its name() and status(), the loop over options of other commands its what(). Good
// lines are checked through the fields of the Options returned, defaults included. The help test
// takes its expectations from kCommandTable and OptionTable(), so an entry added to either fails
// here until the help lists it.
struct UsageErrorCase {
  const char* caseName;  // what ctest and --gtest_filter call the case
  std::vector<std::string> arguments;
  // The spelling as typed, without its value: --width=3 is reported as --width, and -r as -r
  // rather than --region-file. Where an operand is missing or unusable it is the command, and with
  // no arguments at all the program's own name.
  std::string name;  // the option or command that the error names
};

// Holds no state; it only ties the case type to TEST_P, whose body runs once for each case below.
class UsageErrors : public testing::TestWithParam<UsageErrorCase> {};

TEST_P(UsageErrors, NameTheCulpritWithStatus2) {
  try {
    ParseOptions(GetParam().arguments);
    // Reached only when ParseOptions returns. Without it, arguments wrongly accepted would pass
    // the test, since the checks are all in the handler.
    FAIL() << "accepted";
  } catch (const CliError& error) {
    EXPECT_EQ(error.name(), GetParam().name) << error.what();
    EXPECT_EQ(error.status(), kUsageError);
  }
}

// The lambda at the end turns caseName into the last part of the test's name, so each caseName
// must be unique and made of letters and digits: GoogleTest rejects duplicates, spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    testing::Values(
        UsageErrorCase{"NoCommand", {}, "mirelta-seq"},
        UsageErrorCase{"UnknownCommand", {"revers"}, "revers"},
        UsageErrorCase{"UnknownShortOption", {"revcomp", "-x"}, "-x"},
        UsageErrorCase{"UnknownLongOption", {"revcomp", "--width=3"}, "--width"},
        UsageErrorCase{"WidthNotANumber", {"revcomp", "-w", "abc"}, "-w"},
        UsageErrorCase{"WidthBelowZero", {"revcomp", "-w", "-1"}, "-w"},
        UsageErrorCase{"WidthWithoutValue", {"revcomp", "-w"}, "-w"},
        UsageErrorCase{"OutputWithoutValue", {"revcomp", "-o"}, "-o"},
        UsageErrorCase{"FrameFour", {"translate", "--frame", "4"}, "--frame"},
        UsageErrorCase{"FrameZero", {"translate", "--frame", "0"}, "--frame"},
        UsageErrorCase{"FrameWithoutValue", {"translate", "--frame"}, "--frame"},
        UsageErrorCase{"FrameForRevcomp", {"revcomp", "--frame", "2"}, "--frame"},
        UsageErrorCase{"ComplementForOrfs", {"orfs", "--complement"}, "--complement"},
        UsageErrorCase{"BothStrandsForRevcomp", {"revcomp", "--both-strands"}, "--both-strands"},
        UsageErrorCase{"BothStrandsWithValueForFind", {"find", "--both-strands=yes", "AC"}, "--both-strands"},
        UsageErrorCase{"DegenerateForStats", {"stats", "--degenerate"}, "--degenerate"},
        UsageErrorCase{"BedForRevcomp", {"revcomp", "--bed"}, "--bed"},
        UsageErrorCase{"BedForStats", {"stats", "--bed"}, "--bed"},
        UsageErrorCase{"BedPatternWithATab", {"find", "--bed", "A\tC"}, "--bed"},
        UsageErrorCase{"BedWithAValue", {"find", "--bed=1", "AC"}, "--bed"},
        UsageErrorCase{"DegeneratePatternWithX", {"find", "--degenerate", "ACXG"}, "--degenerate"},
        UsageErrorCase{"DegeneratePatternWithADash", {"find", "--degenerate", "AC-G"}, "--degenerate"},
        UsageErrorCase{"TableSeven", {"translate", "--table", "7"}, "--table"},
        UsageErrorCase{"TableZero", {"orfs", "--table=0"}, "--table"},
        UsageErrorCase{"TableAfterTheLast", {"orfs", "--table", "34"}, "--table"},
        UsageErrorCase{"TableNotANumber", {"orfs", "--table", "2x"}, "--table"},
        UsageErrorCase{"TableWithoutValue", {"orfs", "--table"}, "--table"},
        UsageErrorCase{"TableForRevcomp", {"revcomp", "--table", "2"}, "--table"},
        UsageErrorCase{"StartsInUpperCase", {"orfs", "--starts", "ATG"}, "--starts"},
        UsageErrorCase{"StartsForTranslate", {"translate", "--starts", "table"}, "--starts"},
        UsageErrorCase{"MinLengthBelowZero", {"orfs", "--min-length", "-1"}, "--min-length"},
        UsageErrorCase{"MinLengthNotWhole", {"orfs", "--min-length", "3.5"}, "--min-length"},
        UsageErrorCase{"MinLengthEmpty", {"orfs", "--min-length="}, "--min-length"},
        UsageErrorCase{"MinLengthForFind", {"find", "AC", "--min-length", "3"}, "--min-length"},
        UsageErrorCase{"BothStrandsWithValueForOrfs", {"orfs", "--both-strands=yes"}, "--both-strands"},
        UsageErrorCase{"BothStrandsForTranslate", {"translate", "--both-strands"}, "--both-strands"},
        UsageErrorCase{"WidthForStats", {"stats", "-w", "10"}, "-w"},
        UsageErrorCase{"SequencesOnlyForFind", {"find", "-s", "AC"}, "-s"},
        UsageErrorCase{"FindWithoutPattern", {"find"}, "find"},
        UsageErrorCase{"FindWithEmptyPattern", {"find", ""}, "find"},
        UsageErrorCase{"FaidxWithoutFile", {"faidx"}, "faidx"},
        UsageErrorCase{"FaidxOfStandardInput", {"faidx", "-", "chr1"}, "faidx"},
        UsageErrorCase{"ReverseComplementForRevcomp", {"revcomp", "-i"}, "-i"},
        UsageErrorCase{"RegionFileWithoutValue", {"faidx", "a.fa", "--region-file"}, "--region-file"},
        UsageErrorCase{"RegionFileForStats", {"stats", "-r", "x"}, "-r"},
        UsageErrorCase{"SequencesOnlyForFaidx", {"faidx", "a.fa", "-s"}, "-s"}),
    [](const auto& info) { return std::string(info.param.caseName); });

// The whole message is compared, so the order of the commands and the words joining them count
// too. The message leaves out the option itself, which the error carries in name().
TEST(CliOptions, AnOptionOfOtherCommandsNamesThem) {
  // The commands named come from the option table's set for the option.
  const struct {
    // The option at fault must be the second word, since the failure messages below print
    // arguments[1].
    std::vector<std::string> arguments;
    // "commands that write sequences" stands for a group: -w is taken by that group and by faidx,
    // -s by the group alone.
    std::string message;
  } cases[] = {
      {{"revcomp", "--frame", "2"}, "only for translate"},
      {{"translate", "--starts", "table"}, "only for orfs"},
      {{"orfs", "--complement"}, "only for find"},
      {{"revcomp", "--table", "2"}, "only for translate and orfs"},
      {{"stats", "--both-strands"}, "only for find and orfs"},
      {{"stats", "-w", "10"}, "only for commands that write sequences and faidx"},
      {{"revcomp", "--reverse-complement"}, "only for faidx"},
      {{"find", "-s", "AC"}, "only for commands that write sequences"},
  };
  for (const auto& [arguments, message] : cases) {
    try {
      ParseOptions(arguments);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << arguments[1] << " accepted";
    } catch (const CliError& error) {
      EXPECT_EQ(error.what(), message) << arguments[1];
    }
  }
}

TEST(CliHelp, ListsEveryCommandAndOptionWithinItsWidth) {
  const std::string help = HelpText();
  for (const CommandEntry& command : kCommandTable) {
    // The line break and two spaces before the name, and the space after it, match only an entry
    // at the start of a line, not a mention in running text or the beginning of a longer name.
    EXPECT_NE(help.find("\n  " + std::string(command.name) + " "), std::string::npos) << command.name;
  }
  for (const OptionEntry& option : OptionTable()) {
    // The braces make a string of two characters, such as -x; parentheses would take '-' as a
    // count. An option with a long name is looked up by that name alone.
    const std::string spelling = option.longName.empty() ? std::string{'-', option.shortName}
                                                         : "--" + std::string(option.longName);
    // A spelling too long for its column has a line of its own.
    const bool listed = help.find(spelling + " ") != std::string::npos ||
                        help.find(spelling + "\n") != std::string::npos;
    EXPECT_TRUE(listed) << spelling;
  }
  // The text is wrapped to a terminal of 96 columns.
  std::size_t lineStart = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', lineStart)) {
    // The difference is the line's length without its line break: a line from 0 with its break at
    // 10 has 10 characters, and the next starts at 11. An empty line gives 0.
    EXPECT_LE(end - lineStart, 96u) << help.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
}

TEST(CliOptions, ValuesGroupsAndFiles) {
  // One line mixes the forms: two short flags in a group ahead of the command, a value joined to
  // its short option, a negative value after =, and -- after which -o is a file, not an option.
  const Options options = ParseOptions({"-sq", "translate", "a.fa", "-w80", "--frame=-2", "-", "--", "-o"});
  EXPECT_EQ(options.command, Command::kTranslate);
  EXPECT_TRUE(options.sequencesOnly);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.width, 80u);
  EXPECT_EQ(options.frame, -2);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a.fa", "-", "-o"}));
  // -o takes x as its value, so ACG is the first operand left and becomes the pattern.
  EXPECT_EQ(ParseOptions({"find", "-o", "x", "ACG"}).pattern, "ACG");
  // Without a file the list is not empty but holds "-", standard input.
  EXPECT_EQ(ParseOptions({"stats"}).files, std::vector<std::string>{"-"});
  EXPECT_TRUE(ParseOptions({"revcomp", "--help"}).help);
  // --version is accepted without a command, which is otherwise a usage error.
  EXPECT_TRUE(ParseOptions({"--version"}).version);
  // faidx: one FILE, then its regions, options anywhere.
  const Options faidx = ParseOptions({"faidx", "-i", "g.fa", "chr1:1-5", "-w", "70", "chr2",
                                      "--region-file=r.txt", "--", "-x"});
  // -i takes no value, so g.fa after it is still the first operand, the one FILE.
  EXPECT_EQ(faidx.files, std::vector<std::string>{"g.fa"});
  // Regions keep their order on the command line; 70 belongs to -w, and -x is a region because it
  // follows --.
  EXPECT_EQ(faidx.regions, (std::vector<std::string>{"chr1:1-5", "chr2", "-x"}));
  EXPECT_EQ(faidx.regionFile, "r.txt");
  EXPECT_EQ(faidx.width, 70u);
  EXPECT_TRUE(faidx.reverseComplement);
  const Options orfs = ParseOptions({"orfs", "--table=11", "--starts", "table", "--min-length", "300", "--both-strands"});
  EXPECT_EQ(orfs.table, 11);
  // The word table after --starts is kept as a flag, not as text.
  EXPECT_TRUE(orfs.tableStarts);
  EXPECT_EQ(orfs.minLength, 300u);
  EXPECT_TRUE(orfs.bothStrands);
  // The defaults when orfs is given alone: table 1, neither flag set, and a minimum of 0, which
  // leaves out no ORF.
  const Options plain = ParseOptions({"orfs"});
  EXPECT_EQ(plain.table, 1);
  EXPECT_FALSE(plain.tableStarts || plain.bothStrands);
  EXPECT_EQ(plain.minLength, 0u);
}

}  // namespace
}  // namespace mirelta::cli
