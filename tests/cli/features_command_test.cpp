// features: the table and the BED12 lines of a record whose features cover the kinds of
// location (a complement of a join, mixed strands, remote parts, a between position, one that
// cannot be read, overlapping parts, one across the origin) and the name's qualifiers in turn.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_error.h"
#include "tests/cli/in_process_support.h"

namespace mirelta::cli {
namespace {

using test::Output;

const std::string kFeatures =
    R"(LOCUS       FEAT1                     40 bp    DNA     circular SYN 01-JAN-2020
ACCESSION   F1
VERSION     F1.1
FEATURES             Location/Qualifiers
     gene            complement(join(20..25,3..8))
                     /gene="g1"
                     /locus_tag="L1"
     CDS             join(complement(1..5),10..15)
                     /locus_tag="L2"
                     /product="mixed"
     misc_feature    join(J00194.1:100..202,30..33)
                     /label=lab
     misc_feature    J00194.1:1..10
                     /product="remote only"
     misc_binding    5^6
     repeat_region   -2..5
     CDS             join(2..10,8..12,
                     14..14)
                     /note="a tab	inside"
     rep_origin      38..3
ORIGIN
        1 acgtacgtac gtacgtacgt acgtacgtac gtacgtacgt
//
)";

TEST(CliFeatures, TableRowPerFeature) {
  EXPECT_EQ(Output({"features"}, kFeatures),
            "record\ttype\tstart\tend\tstrand\tlocation\tname\n"
            "F1.1\tgene\t3\t25\t-\tcomplement(join(20..25,3..8))\tg1\n"
            "F1.1\tCDS\t1\t15\t.\tjoin(complement(1..5),10..15)\tL2\n"
            "F1.1\tmisc_feature\t30\t33\t+\tjoin(J00194.1:100..202,30..33)\tlab\n"
            "F1.1\tmisc_feature\t.\t.\t.\tJ00194.1:1..10\tremote only\n"
            "F1.1\tmisc_binding\t6\t5\t+\t5^6\t\n"
            "F1.1\trepeat_region\t.\t.\t.\t-2..5\t\n"
            "F1.1\tCDS\t2\t14\t+\tjoin(2..10,8..12,14..14)\t\n"
            "F1.1\trep_origin\t1\t40\t+\t38..3\t\n");
}

TEST(CliFeatures, Bed12BlocksInTheRecord) {
  // Blocks by start, overlapping parts made one; the name, else the type; features without a
  // part in the record left out.
  EXPECT_EQ(Output({"features", "--bed"}, kFeatures),
            "F1.1\t2\t25\tg1\t0\t-\t2\t25\t0\t2\t6,6\t0,17\n"
            "F1.1\t0\t15\tL2\t0\t.\t0\t15\t0\t2\t5,6\t0,9\n"
            "F1.1\t29\t33\tlab\t0\t+\t29\t33\t0\t1\t4\t0\n"
            "F1.1\t5\t5\tmisc_binding\t0\t+\t5\t5\t0\t1\t0\t0\n"
            "F1.1\t1\t14\tCDS\t0\t+\t1\t14\t0\t2\t11,1\t0,12\n"
            "F1.1\t0\t40\trep_origin\t0\t+\t0\t40\t0\t2\t3,3\t0,37\n");
}

TEST(CliFeatures, ProteinLocationsHaveNoStrandAndEmblWorksAlike) {
  const std::string protein =
      "LOCUS       P1                        10 aa            linear   ROD 01-JUN-2013\n"
      "FEATURES             Location/Qualifiers\n     Region          2..8\n"
      "                     /region_name=\"x\"\nORIGIN\n        1 mkltqwerty\n//\n";
  EXPECT_EQ(Output({"features"}, protein),
            "record\ttype\tstart\tend\tstrand\tlocation\tname\nP1\tRegion\t2\t8\t.\t2..8\t\n");
  const std::string embl =
      "ID   X1; SV 2; linear; DNA; STD; PLN; 4 BP.\nFH   Key             Location/Qualifiers\n"
      "FT   CDS             complement(1..4)\nFT                   /gene=\"abc\"\nXX\n"
      "SQ   Sequence 4 BP;\n     acgt     4\n//\n";
  EXPECT_EQ(Output({"features"}, embl),
            "record\ttype\tstart\tend\tstrand\tlocation\tname\nX1.2\tCDS\t1\t4\t-\tcomplement(1..4)"
            "\tabc\n");
}

TEST(CliFeatures, FastaHasNone) {
  try {
    Output({"features"}, ">a\nACGT\n");
    FAIL() << "no error";
  } catch (const CliError& error) {
    EXPECT_STREQ(error.what(),
                 "is FASTA, which has no features: features reads GenBank and EMBL files");
  }
}

}  // namespace
}  // namespace mirelta::cli
