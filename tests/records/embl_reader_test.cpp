// The EMBL reader on small files whose reading Biopython 1.80 gave (written out below): the ID
// line's layouts, the accession and version, the DE lines, the feature table between FH and
// XX, the letters after SQ without their positions; and the files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/records_test_support.h"

namespace mirelta::records {
namespace {

using test::ReadAll;
using test::Refusal;

constexpr FlatFormat kEmbl = FlatFormat::kEmbl;

// The first record has the ID line of seven fields and a feature table; the second has the older
// ID line, with neither a version nor features. The letters must number what is declared, 20 + 4 =
// 24 and 8, or the reader refuses the record.
const std::string kTwoRecords = R"(ID   X56734; SV 1; linear; mRNA; STD; PLN; 24 BP.
XX
AC   X56734; S46826;
XX
DE   Trifolium repens mRNA
DE   for non-cyanogenic beta-glucosidase
XX
FH   Key             Location/Qualifiers
FH
FT   source          1..24
FT                   /organism="Trifolium repens"
FT   CDS             <3..>20
FT                   /product="beta-glucosidase"
FT                   /translation="MDF
FT                   L"
XX
SQ   Sequence 24 BP; 6 A; 6 C; 6 G; 6 T; 0 other;
     aaacaaacca aatatggatt                                              20
     ttat                                                               24
//
ID   SC10H5 standard; DNA; PRO; 8 BP.
AC   AL031232;
SQ   Sequence 8 BP;
     ACGTACGT                                                            8
//
)";

TEST(RecordsEmbl, ReadsRecordsAsBiopythonInBlocksOfAnySize) {
  // Blocks of one byte put a join inside every keyword, value and line end; 65536 bytes take in
  // the whole text at once. The result must not depend on where a block ends.
  for (const std::size_t blockSize : {1, 5, 1 << 16}) {
    SCOPED_TRACE(blockSize);
    const auto records = ReadAll(kTwoRecords, kEmbl, blockSize);
    ASSERT_EQ(records.size(), 2u);
    const RecordAnnotation& first = records[0].annotation;
    EXPECT_EQ(first.name, "X56734");
    EXPECT_EQ(first.id, "X56734.1");
    EXPECT_EQ(first.description, "Trifolium repens mRNA for non-cyanogenic beta-glucosidase");
    EXPECT_EQ(first.declaredLength, 24u);
    EXPECT_EQ(records[0].letters, "aaacaaaccaaatatggattttat");
    ASSERT_EQ(first.features.size(), 2u);
    // The source feature comes first, so the CDS is at index 1. Its location <3..>20 is 1-based,
    // while the start is held 0-based, 3 - 1 = 2; the signs < and > are kept apart from the
    // numbers, as the fuzz of each end.
    const LocationPart& cds = first.features[1].location.parts.at(0);
    EXPECT_EQ(cds.start, 2u);
    EXPECT_EQ(cds.startFuzz, Fuzz::kBefore);
    EXPECT_EQ(cds.endFuzz, Fuzz::kAfter);
    // The two lines of /translation join without a blank, MDF and L to MDFL, unlike the DE lines
    // above, which join with one.
    EXPECT_EQ(first.features[1].qualifiers,
              (std::vector<Qualifier>{{"product", "beta-glucosidase"}, {"translation", "MDFL"}}));
    const RecordAnnotation& second = records[1].annotation;
    EXPECT_EQ(second.name, "SC10H5");
    EXPECT_EQ(second.id, "AL031232");  // the ID line before 2006 gives no accession
    EXPECT_EQ(records[1].letters, "ACGTACGT");
  }
}

TEST(RecordsEmbl, IdLineLayouts) {
  struct Case {
    const char* id;
    const char* name;
    std::optional<std::uint64_t> length;
    bool circular;
    bool protein;
  };
  // Protein is expected only where the molecule field says so: PRT in the last two rows leaves it
  // false, even with a length in AA. A length in SQ counts as none declared. Circular is found
  // both in a field of its own and in front of DNA.
  const Case cases[] = {
      {"ID   CD789012; SV 4; circular; genomic DNA; HTG; MAM; 4 BP.", "CD789012", 4, true, false},
      {"ID   A00022; SV 1; linear; protein; PRT; SYN; 4 AA.", "A00022", 4, false, true},
      {"ID   BSUB9999   standard; circular DNA; PRO; 4 BP.", "BSUB9999", 4, true, false},
      {"ID   NRP_AX000635; PRT; NR1; 15 SQ", "NRP_AX000635", std::nullopt, false, false},
      {"ID   DI500001       STANDARD;      PRT;   4 AA.", "DI500001", 4, false, false},
  };
  for (const Case& test : cases) {
    // This SQ line gives no count, so the four letters are checked against the ID line alone; a
    // row that expects a length must therefore declare 4.
    const auto records = ReadAll(std::string(test.id) + "\nSQ\n     acgt\n//\n", kEmbl);
    const RecordAnnotation& record = records.at(0).annotation;
    EXPECT_EQ(record.name, test.name) << test.id;
    EXPECT_EQ(record.declaredLength, test.length) << test.id;
    EXPECT_EQ(record.circular, test.circular) << test.id;
    EXPECT_EQ(record.protein, test.protein) << test.id;
  }
}

TEST(RecordsEmbl, AContigHoldsNoLetters) {
  const auto records = ReadAll(
      "ID   AL954800; SV 2; linear; genomic DNA; CON; HUM; 87191216 BP.\nXX\n"
      "CO   join(AL1.1:1..100,\nCO   gap(50))\n//\n",
      kEmbl);
  // A CO line stands in place of SQ, so the declared 87191216 bases are not held against zero
  // letters, and the record is read instead of refused.
  EXPECT_FALSE(records.at(0).annotation.hasSequence);
  EXPECT_EQ(records[0].annotation.id, "AL954800.2");
}

TEST(RecordsEmbl, RefusesWhatItCannotReadNamingRecordAndLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"NoEndLine", "ID   X1; SV 1; linear; DNA; STD; PLN; 4 BP.\nSQ\n     acgt\n",
       "record 1 (X1), line 3: the file ends inside the sequence"},
      {"LengthDiffers",
       "ID   X1; SV 1; linear; DNA; STD; PLN; 4 BP.\nSQ   Sequence 5 BP;\n     acgt\n//\n",
       "record 1 (X1.1), line 4: the sequence has 4 letters, but the ID or SQ line says 5"},
      {"UnknownIdLayout", "ID   X1; linear\n//\n",
       "record 1, line 1: the ID line's layout is not known (it has 1 semicolons"},
      {"FieldsMissingAfterAName", "ID   X1; SV 1; linear;  two lines\n//\n",
       "the ID line's layout is not known"},
      {"BadLength", "ID   X1; SV 1; linear; DNA; STD; PLN; many BP.\n//\n",
       "'many BP.' is no length"},
      {"LineInTheSequence",
       "ID   X1; SV 1; linear; DNA; STD; PLN; 4 BP.\nSQ\n     acgt\nCC   x\n//\n",
       "line 4: 'CC   x' is no sequence line"},
  };
  for (const Case& test : cases) {
    const auto refusal = Refusal(test.text, kEmbl);
    ASSERT_TRUE(refusal) << test.name;
    EXPECT_NE(refusal->find(test.reason), std::string::npos) << test.name << ": " << *refusal;
  }
}

}  // namespace
}  // namespace mirelta::records
