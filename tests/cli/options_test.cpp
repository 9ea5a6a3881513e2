// mirelta-seq's command line: the usage errors, each naming its culprit, and the values,
// groups and files that it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/options.h"

namespace mirelta::cli {
namespace {

struct UsageErrorCase {
  std::vector<std::string> arguments;
  std::string name;
};

class UsageErrors : public testing::TestWithParam<UsageErrorCase> {};

TEST_P(UsageErrors, NameTheCulpritWithStatus2) {
  try {
    ParseOptions(GetParam().arguments);
    FAIL() << "accepted";
  } catch (const CliError& error) {
    EXPECT_EQ(error.name(), GetParam().name) << error.what();
    EXPECT_EQ(error.status(), kUsageError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    testing::Values(UsageErrorCase{{}, "mirelta-seq"},
                    UsageErrorCase{{"revers"}, "revers"},
                    UsageErrorCase{{"revcomp", "-x"}, "-x"},
                    UsageErrorCase{{"revcomp", "--width=3"}, "--width"},
                    UsageErrorCase{{"revcomp", "-w", "abc"}, "-w"},
                    UsageErrorCase{{"revcomp", "-w", "-1"}, "-w"},
                    UsageErrorCase{{"revcomp", "-w"}, "-w"},
                    UsageErrorCase{{"revcomp", "-o"}, "-o"},
                    UsageErrorCase{{"translate", "--frame", "4"}, "--frame"},
                    UsageErrorCase{{"translate", "--frame", "0"}, "--frame"},
                    UsageErrorCase{{"translate", "--frame"}, "--frame"},
                    UsageErrorCase{{"revcomp", "--frame", "2"}, "--frame"},
                    UsageErrorCase{{"orfs", "--complement"}, "--complement"},
                    UsageErrorCase{{"revcomp", "--both-strands"}, "--both-strands"},
                    UsageErrorCase{{"find", "--both-strands=yes", "AC"}, "--both-strands"},
                    UsageErrorCase{{"stats", "--degenerate"}, "--degenerate"},
                    UsageErrorCase{{"revcomp", "--bed"}, "--bed"},
                    UsageErrorCase{{"stats", "--bed"}, "--bed"},
                    UsageErrorCase{{"find", "--bed", "A\tC"}, "--bed"},
                    UsageErrorCase{{"find", "--bed=1", "AC"}, "--bed"},
                    UsageErrorCase{{"find", "--degenerate", "ACXG"}, "--degenerate"},
                    UsageErrorCase{{"find", "--degenerate", "AC-G"}, "--degenerate"},
                    UsageErrorCase{{"translate", "--table", "7"}, "--table"},
                    UsageErrorCase{{"orfs", "--table=0"}, "--table"},
                    UsageErrorCase{{"orfs", "--table", "34"}, "--table"},
                    UsageErrorCase{{"orfs", "--table", "2x"}, "--table"},
                    UsageErrorCase{{"orfs", "--table"}, "--table"},
                    UsageErrorCase{{"revcomp", "--table", "2"}, "--table"},
                    UsageErrorCase{{"orfs", "--starts", "ATG"}, "--starts"},
                    UsageErrorCase{{"translate", "--starts", "table"}, "--starts"},
                    UsageErrorCase{{"orfs", "--min-length", "-1"}, "--min-length"},
                    UsageErrorCase{{"orfs", "--min-length", "3.5"}, "--min-length"},
                    UsageErrorCase{{"orfs", "--min-length="}, "--min-length"},
                    UsageErrorCase{{"find", "AC", "--min-length", "3"}, "--min-length"},
                    UsageErrorCase{{"orfs", "--both-strands=yes"}, "--both-strands"},
                    UsageErrorCase{{"translate", "--both-strands"}, "--both-strands"},
                    UsageErrorCase{{"stats", "-w", "10"}, "-w"},
                    UsageErrorCase{{"find", "-s", "AC"}, "-s"},
                    UsageErrorCase{{"find"}, "find"},
                    UsageErrorCase{{"find", ""}, "find"}));

TEST(CliOptions, ValuesGroupsAndFiles) {
  const Options options = ParseOptions({"-sq", "translate", "a.fa", "-w80", "--frame=-2", "-", "--", "-o"});
  EXPECT_EQ(options.command, Command::kTranslate);
  EXPECT_TRUE(options.sequencesOnly);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.width, 80u);
  EXPECT_EQ(options.frame, -2);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a.fa", "-", "-o"}));
  EXPECT_EQ(ParseOptions({"find", "-o", "x", "ACG"}).pattern, "ACG");
  EXPECT_EQ(ParseOptions({"stats"}).files, std::vector<std::string>{"-"});
  EXPECT_TRUE(ParseOptions({"revcomp", "--help"}).help);
  EXPECT_TRUE(ParseOptions({"--version"}).version);
  const Options orfs = ParseOptions({"orfs", "--table=11", "--starts", "table", "--min-length", "300", "--both-strands"});
  EXPECT_EQ(orfs.table, 11);
  EXPECT_TRUE(orfs.tableStarts);
  EXPECT_EQ(orfs.minLength, 300u);
  EXPECT_TRUE(orfs.bothStrands);
  const Options plain = ParseOptions({"orfs"});
  EXPECT_EQ(plain.table, 1);
  EXPECT_FALSE(plain.tableStarts || plain.bothStrands);
  EXPECT_EQ(plain.minLength, 0u);
}

/// A bar `filled` cells full and `empty` cells empty.

}  // namespace
}  // namespace mirelta::cli
