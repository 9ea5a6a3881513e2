// The GenBank reader on small files whose reading Biopython 1.80 gave (written out below): the
// names, ids and descriptions, the letters as written, the features, in blocks of any size;
// the layouts of the LOCUS line; the files it refuses, each with its record, line and reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/records/records_test_support.h"
#include "tests/test_support.h"

namespace mirelta::records {
namespace {

using test::ReadAll;
using test::Refusal;

constexpr FlatFormat kGenbank = FlatFormat::kGenbank;

const std::string kTwoRecords =
    R"(LOCUS       TEST1                     30 bp    DNA     circular SYN 01-JAN-2020
DEFINITION  A test plasmid with
            two lines of definition.
ACCESSION   AB000001 AB000002
VERSION     AB000001.3
KEYWORDS    .
SOURCE      synthetic construct
  ORGANISM  synthetic construct
            other sequences; artificial sequences.
FEATURES             Location/Qualifiers
     source          1..30
                     /organism="synthetic construct"
     gene            complement(join(25..30,1..4))
                     /gene="abc"
     CDS             join(3..8,
                     12..20)
                     /gene="abc"
                     /note="spans two
                     lines"
                     /translation="MK
                     L"
     misc_feature    -2..5
                     /label=oops
ORIGIN      
        1 acgtACGTac gtacgtacgt
       21 acgtacgtac
//
LOCUS       TEST2                      8 bp    DNA     linear   SYN 01-JAN-2020
DEFINITION  .
ACCESSION   AB000009
FEATURES             Location/Qualifiers
ORIGIN      
        1 ggggcccc
//
)";

TEST(RecordsGenbank, ReadsRecordsAsBiopythonInBlocksOfAnySize) {
  for (const std::size_t blockSize : {1, 5, 64, 1 << 16}) {
    SCOPED_TRACE(blockSize);
    const auto records = ReadAll(kTwoRecords, kGenbank, blockSize);
    ASSERT_EQ(records.size(), 2u);
    const RecordAnnotation& first = records[0].annotation;
    EXPECT_EQ(first.name, "TEST1");
    EXPECT_EQ(first.id, "AB000001.3");
    EXPECT_EQ(first.description, "A test plasmid with two lines of definition");
    EXPECT_EQ(first.Title(), "AB000001.3 A test plasmid with two lines of definition");
    EXPECT_EQ(first.declaredLength, 30u);
    EXPECT_TRUE(first.circular);
    EXPECT_EQ(first.firstLine, 1u);
    EXPECT_EQ(records[0].letters,
              "acgtACGTacgtacgtacgtacgtacgtac");  // as written; Biopython: upper case
    ASSERT_EQ(first.features.size(), 4u);
    EXPECT_EQ(first.features[1].type, "gene");
    EXPECT_EQ(first.features[1].line, 13u);
    EXPECT_EQ(first.features[1].location.parts.size(), 2u);
    EXPECT_EQ(first.features[1].location.parts[0].start, 0u);  // complement(join(...)) reversed
    EXPECT_EQ(first.features[2].locationText, "join(3..8,12..20)");
    EXPECT_EQ(first.features[2].qualifiers,
              (std::vector<Qualifier>{
                  {"gene", "abc"}, {"note", "spans two lines"}, {"translation", "MKL"}}));
    // The location Biopython warns of and sets to None: a warning, no parts.
    EXPECT_TRUE(first.features[3].location.parts.empty());
    ASSERT_EQ(first.warnings.size(), 1u);
    EXPECT_EQ(first.warnings[0].line, 22u);
    EXPECT_NE(first.warnings[0].text.find("'-2..5': a negative position"), std::string::npos);

    const RecordAnnotation& second = records[1].annotation;
    EXPECT_EQ(second.id, "AB000009");
    // A DEFINITION of a lone dot gives an empty description, and Title() is then the id without a
    // blank behind it.
    EXPECT_EQ(second.description, "");
    EXPECT_EQ(second.Title(), "AB000009");
    EXPECT_EQ(second.firstLine, 28u);
    EXPECT_TRUE(second.features.empty());
    EXPECT_EQ(records[1].letters, "ggggcccc");
  }
}

TEST(RecordsGenbank, LettersAreTheSequenceLinesButDigitsAndBlanks) {
  // Lines as GenBank writes them and lines of any bytes, some of them digits, blanks and control
  // bytes, against a plain filter: the reader takes 16 bytes at a time where it can.
  test::TextGenerator generator(21);
  // No piece holds a slash, so no generated line can be taken for the // that ends the record.
  // Letters and -*N. must come through; digits, blanks, the tab and the control bytes must not.
  const std::string_view pieces[] = {"acgtacgtac ", "ACGT",     " ",    "0123",
                                     "\t",          "\x01\x1f", "-*N.", "  42 "};
  // This LOCUS line declares no length, so the random number of letters is not checked against
  // one.
  std::string text = "LOCUS       MANY\nORIGIN\n", expected;
  for (int line = 0; line < 3000; ++line) {
    std::string body;
    // A regular line has 6 x 11 = 66 bytes after the 10 of the position number; the others mix
    // kept and dropped bytes in irregular runs.
    if (line % 3 == 0) {
      for (int group = 0; group < 6; ++group)
        body.append(generator.FromAlphabet("acgt", 10)).append(" ");
    } else {
      body = generator.FromPieces(pieces, generator.Below(120));
    }
    // The number is set right in nine columns. 3000 lines need at most four digits, so the
    // unsigned subtraction cannot wrap around.
    const std::string number = std::to_string(line + 1);
    body = std::string(9 - number.size(), ' ').append(number).append(" ").append(body);
    for (const char byte : body) {
      // Bytes up to 32 and the digits drop out, the position number among them. Without the
      // unsigned cast, a byte from 128 on would be negative where char is signed, and would drop
      // out too.
      const auto value = static_cast<unsigned char>(byte);
      if (value > 32 && (value < '0' || value > '9')) expected += byte;
    }
    text += body + (generator.OneIn(4) ? "\r\n" : "\n");
  }
  // 777 is 48 x 16 + 9, so a block is not a whole number of 16-byte steps, and the joins fall at
  // changing places in the lines.
  const auto records = ReadAll(text + "//\n", kGenbank, 777);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].letters, expected);
}

/// A record of `header` lines and 4 letters.
std::string RecordWith(const std::string& header,
                       const std::string& locus = "LOCUS       NAME1          4 bp    DNA") {
  // Each header line must bring its own line end, since ORIGIN is put right behind the header. The
  // default LOCUS line declares 4 bp to match the letters, so a test that passes another one must
  // keep to 4 or declare none.
  return locus + "\n" + header + "ORIGIN\n        1 acgt\n//\n";
}

TEST(RecordsGenbank, IdsAsBiopythonMakesThem) {
  struct Case {
    const char* header;
    const char* id;
  };
  // The rows fix an order: the accession with VERSION's number, VERSION alone, the accession
  // alone, and last the LOCUS name. The version is read as a number, so X9.02 gives X9.2, and a
  // semicolon behind an accession is no part of it.
  const Case cases[] = {
      {"ACCESSION   X1 X2\n", "X1"},
      {"ACCESSION   X1 X2\nVERSION     X1.2  GI:123\n", "X1.2"},
      {"ACCESSION   X1\nVERSION     X9.2\n", "X1.2"},  // the first accession, VERSION's version
      {"VERSION     X9.02\n", "X9.2"},
      {"ACCESSION   X1\nVERSION     X1\n", "X1"},  // a version without a dot is the id as it is
      {"ACCESSION   \nVERSION     \n", "NAME1"},
      {"", "NAME1"},
      {"ACCESSION   X1;\n            X2\n", "X1"},
  };
  for (const Case& test : cases) {
    const auto records = ReadAll(RecordWith(test.header), kGenbank);
    EXPECT_EQ(records.at(0).annotation.id, test.id) << test.header;
  }
}

TEST(RecordsGenbank, LocusLineLayouts) {
  struct Case {
    const char* locus;
    const char* name;
    std::optional<std::uint64_t> length;
    bool circular;
    bool protein;
  };
  // The name may hold a blank, as RNA5 complete does, because it runs up to the length. The unit
  // aa makes the record a protein, and a line that does not say circular leaves that flag false.
  const Case cases[] = {
      {"LOCUS       SCU49845     5028 bp    DNA             PLN       21-JUN-1999", "SCU49845",
       5028, false, false},
      {"LOCUS       NC_005816               9609 bp    DNA     circular BCT 21-JUL-2008",
       "NC_005816", 9609, true, false},
      {"LOCUS       NP_034640                182 aa            linear   ROD 01-JUN-2013",
       "NP_034640", 182, false, true},
      {"LOCUS       AB070938          6497 bp    DNA     linear   BCT 11-OCT-2001", "AB070938",
       6497, false, false},
      {"LOCUS       HG531_PATCH 1000000 bp DNA HTG 18-JUN-2011", "HG531_PATCH", 1000000, false,
       false},
      {"LOCUS       RNA5 complete       1718 bp", "RNA5 complete", 1718, false, false},
      {"LOCUS       U00096", "U00096", std::nullopt, false, false},
  };
  for (const Case& test : cases) {
    // The record ends right after its LOCUS line. A declared length such as 5028 with no sequence
    // lines at all is no refusal; the lengths are compared only for a record that has a sequence.
    const auto records = ReadAll(std::string(test.locus) + "\n//\n", kGenbank);
    const RecordAnnotation& record = records.at(0).annotation;
    EXPECT_EQ(record.name, test.name) << test.locus;
    EXPECT_EQ(record.declaredLength, test.length) << test.locus;
    EXPECT_EQ(record.circular, test.circular) << test.locus;
    EXPECT_EQ(record.protein, test.protein) << test.locus;
  }
}

TEST(RecordsGenbank, RecordsWithoutLettersAndWithoutFeatures) {
  // A CONTIG record declares its length and holds no letters.
  const auto contig = ReadAll(
      "LOCUS       NT_1      1250660 bp    DNA     linear   CON 01-JAN-2000\n"
      "ACCESSION   NT_1\nCONTIG      join(AL1.1:1..100,\n            gap(50))\n//\n",
      kGenbank);
  ASSERT_EQ(contig.size(), 1u);
  // hasSequence tells this record, which only names its pieces, from one whose sequence is empty:
  // the letters are "" in both.
  EXPECT_FALSE(contig[0].annotation.hasSequence);
  EXPECT_EQ(contig[0].letters, "");
  // A record of no declared length and no letters holds an empty sequence.
  EXPECT_TRUE(ReadAll("LOCUS       U00096\n//\n", kGenbank).at(0).annotation.hasSequence);
  // NCBI's release header before the first record is skipped; blank lines and "//" between records
  // too.
  const auto release =
      ReadAll("GBVRL1.SEQ          Genetic Sequence Data Bank\n\n   72061 loci\n\n" +
                  RecordWith("") + "\n//\n" + RecordWith(""),
              kGenbank);
  // The lone // between the two records does not make a third, empty one.
  EXPECT_EQ(release.size(), 2u);
}

TEST(RecordsGenbank, AFeatureLineWithoutALocationIsLeftOutWithAWarning) {
  const auto records =
      ReadAll(RecordWith("FEATURES             Location/Qualifiers\n     misc_feature\n"
                         "                     /note=\"x\"\n     gene            1..4\n"),
              kGenbank);
  const RecordAnnotation& record = records.at(0).annotation;
  // The feature without a location goes together with its /note, and reading resumes at the next
  // key. A location that is present but unreadable keeps its feature instead, as -2..5 does in the
  // first test.
  ASSERT_EQ(record.features.size(), 1u);
  EXPECT_EQ(record.features[0].type, "gene");
  ASSERT_EQ(record.warnings.size(), 1u);
  EXPECT_EQ(record.warnings[0].line, 3u);
  EXPECT_NE(record.warnings[0].text.find("has no location"), std::string::npos);
}

TEST(RecordsGenbank, RefusesWhatItCannotReadNamingRecordAndLine) {
  const std::string good = RecordWith("");
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"NoEndLine", "LOCUS       NAME1          4 bp    DNA\nORIGIN\n        1 acgt\n",
       "record 1 (NAME1), line 3: the file ends inside the sequence"},
      {"NextRecordWithoutEndLine",
       "LOCUS       NAME1          4 bp    DNA\nORIGIN\n        1 acgt\n" + good,
       "record 1 (NAME1), line 4: 'LOCUS       NAME1          4 bp    DNA' is no sequence line"},
      {"LengthDiffers", "LOCUS       NAME1          5 bp    DNA\nORIGIN\n        1 acgt\n//\n",
       "record 1 (NAME1), line 4: the sequence has 4 letters, but the LOCUS line says 5"},
      {"TextAfterTheEnd", good + "junk\n",
       "record 1 (NAME1), line 5: 'junk' follows the record's '//'"},
      {"NulByte", good + std::string("LOCUS       X\0 4 bp\n", 20),
       "record 1 (NAME1), line 5: binary data"},
      {"NoName", "LOCUS       \n//\n", "record 1, line 1: the LOCUS line names no record"},
      {"UnknownLocusLayout", "LOCUS       a b\n//\n", "the LOCUS line's layout is not known"},
      {"EndsInHeader", "LOCUS       NAME1\nDEFINITION  x\n",
       "line 2: the file ends inside the record's header"},
      {"EndsInFeatures",
       "LOCUS       NAME1\nFEATURES             Location/Qualifiers\n     gene            1..4\n",
       "line 3: the file ends inside the feature table"},
      {"UnclosedQuote",
       "LOCUS       NAME1\nFEATURES             Location/Qualifiers\n     CDS             1..4\n"
       "                     /product=\"never\n     gene            1..4\nORIGIN\n//\n",
       "record 1 (NAME1), line 3: the value of /product opens a quote that the CDS feature never "
       "closes"},
  };
  for (const Case& test : cases) {
    const auto refusal = Refusal(test.text, kGenbank);
    // A text that is read after all gives no refusal; the ASSERT ends the test there, before the
    // message is dereferenced.
    ASSERT_TRUE(refusal) << test.name;
    EXPECT_NE(refusal->find(test.reason), std::string::npos) << test.name << ": " << *refusal;
  }
}

TEST(RecordsGenbank, FormatsToldByTheFirstLine) {
  EXPECT_EQ(FlatFormatOf("LOCUS       X 5 bp"), FlatFormat::kGenbank);
  // The keyword may be the whole line or be followed by a blank; LOCUSTS below shows that a longer
  // word does not count.
  EXPECT_EQ(FlatFormatOf("LOCUS"), FlatFormat::kGenbank);
  EXPECT_EQ(FlatFormatOf("GBBCT1.SEQ          Genetic Sequence Data Bank"), FlatFormat::kGenbank);
  EXPECT_EQ(FlatFormatOf("ID   X56734; SV 1; linear;"), FlatFormat::kEmbl);
  EXPECT_EQ(FlatFormatOf("LOCUSTS"), std::nullopt);
  // One blank after ID is not enough, while the line with three, above, is told as EMBL.
  EXPECT_EQ(FlatFormatOf("ID X"), std::nullopt);
  EXPECT_EQ(FlatFormatOf("ACGT"), std::nullopt);
}

}  // namespace
}  // namespace mirelta::records
