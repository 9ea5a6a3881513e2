// A feature read from its lines (column 22 on, ends trimmed) as Biopython reads it: the
// location's lines, the qualifiers' values joined, unquoted and unescaped, /translation without
// blanks; and the lines that make no feature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/feature.h"

namespace mirelta::records {
namespace {

const LocationContext kLinear{1000, false, true};

std::vector<Qualifier> QualifiersOf(const std::vector<std::string_view>& lines) {
  return ReadFeature("CDS", lines, kLinear).qualifiers;
}

TEST(RecordsFeature, QualifierValuesAsBiopythonJoinsThem) {
  const std::vector<std::string_view> lines = {
      "complement(join(490883..490885,",
      "1..879))",
      "/locus_tag=\"NEQ001\"",
      "/note=\"conserved hypothetical [Methanococcus jannaschii];",
      "COG1583:Uncharacterized ACR\"",
      "/codon_start=1",
      "/pseudo",
      "/pseudo",
      "/label=",
      "/product=\"say \"\"hi\"\"\"",
      "/translation=\"MRLLLELKAL",
      "NSIDKKQLSN\"",
      "/rpt_unit_seq=aagg",
      "ccta",
  };
  const Feature feature = ReadFeature("CDS", lines, kLinear);
  EXPECT_EQ(feature.type, "CDS");
  EXPECT_EQ(feature.locationText, "complement(join(490883..490885,1..879))");
  EXPECT_TRUE(feature.locationError.empty());
  ASSERT_EQ(feature.location.parts.size(), 2u);
  EXPECT_EQ(feature.location.parts[0].start, 0u);
  const std::vector<Qualifier> expected = {
      {"locus_tag", "NEQ001"},
      {"note", "conserved hypothetical [Methanococcus jannaschii]; COG1583:Uncharacterized ACR"},
      {"codon_start", "1"},
      {"pseudo", ""},  // a key without a value once, as Biopython's dictionary keeps it
      {"label", ""},
      {"product", "say \"hi\""},
      {"translation", "MRLLLELKALNSIDKKQLSN"},
      {"rpt_unit_seq", "aagg ccta"},
  };
  EXPECT_EQ(feature.qualifiers, expected);
  EXPECT_EQ(*feature.Value("label"), "");
  EXPECT_EQ(feature.Value("gene"), nullptr);
}

TEST(RecordsFeature, ValuesEdgeCases) {
  // A single quote stays; a blank before a quoted value goes; quotes that do not enclose stay.
  EXPECT_EQ(QualifiersOf({"1..5", "/note=\""}), (std::vector<Qualifier>{{"note", "\""}}));
  EXPECT_EQ(QualifiersOf({"1..5", "/note= \"a b\""}), (std::vector<Qualifier>{{"note", "a b"}}));
  EXPECT_EQ(QualifiersOf({"1..5", "/note=\"a\"", "b"}),
            (std::vector<Qualifier>{{"note", "\"a\" b"}}));
  // Lines inside quotes are part of the value, a "/" line too; blank lines are skipped.
  EXPECT_EQ(QualifiersOf({"1..5", "/note=\"a", "", "/b=c\""}),
            (std::vector<Qualifier>{{"note", "a /b=c"}}));
}

TEST(RecordsFeature, LocationsWrappedElsewhereThanAfterACommaGoOnWhileBracketsAreOpen) {
  EXPECT_EQ(ReadFeature("CDS", {"join(1..5,8", "..10)", "/gene=\"x\""}, kLinear).locationText,
            "join(1..5,8..10)");
  // The closing bracket on a line of its own.
  EXPECT_EQ(ReadFeature("CDS", {"join(1..5,8..10", ")", "/gene=\"x\""}, kLinear).locationText,
            "join(1..5,8..10)");
}

TEST(RecordsFeature, AnUnreadableLocationLeavesTheFeatureWithoutOne) {
  const Feature feature = ReadFeature("misc_feature", {"-2..492", "/note=\"x\""}, kLinear);
  EXPECT_TRUE(feature.location.parts.empty());
  EXPECT_NE(feature.locationError.find("negative"), std::string::npos);
  EXPECT_EQ(feature.qualifiers.size(), 1u);
}

TEST(RecordsFeature, LinesThatMakeNoFeatureAreRefused) {
  struct Case {
    std::vector<std::string_view> lines;
    const char* reason;
  };
  const Case cases[] = {
      {{}, "has no location"},
      {{"", ""}, "has no location"},
      {{"join(1..5,"}, "location of the CDS feature ends early"},
      {{"1..5", "/note=\"never closed", "more"}, "never closes"},
      {{"1..5", "/pseudo", "stray"}, "takes no value"},
      {{"1..5", "stray"}, "is no qualifier"},
  };
  for (const Case& test : cases) {
    try {
      ReadFeature("CDS", test.lines, kLinear);
      ADD_FAILURE() << test.reason;
    } catch (const FeatureError& error) {
      EXPECT_NE(std::string(error.what()).find(test.reason), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace mirelta::records
