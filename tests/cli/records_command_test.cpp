// records: a row per record of GenBank, EMBL, FASTA, FASTQ and plain text, a record without
// letters given its declared length, and long records counted as the reader hands them over.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/in_process_support.h"

namespace mirelta::cli {
namespace {

using test::Gzip;
using test::Output;

constexpr const char* kHeader = "name\tlength\tfeatures\tdescription\n";

TEST(CliRecords, GenbankAndEmblRecords) {
  const std::string genbank =
      "LOCUS       PUC1                      12 bp    DNA     circular SYN 01-JAN-2020\n"
      "DEFINITION  Cloning\tvector.\nACCESSION   L09137\nVERSION     L09137.2\n"
      "FEATURES             Location/Qualifiers\n     gene            1..4\n     CDS             "
      "2..4\n"
      "ORIGIN\n        1 acgtNNNNAC GT\n//\n"
      "LOCUS       NT_1                     100 bp    DNA     linear   CON 01-JAN-2000\n"
      "CONTIG      join(A1.1:1..100)\n//\n";
  // A record without letters has the length it declares; tabs in a description become blanks.
  const std::string expected =
      std::string(kHeader) + "L09137.2\t12\t2\tCloning vector\nNT_1\t100\t0\t\n";
  EXPECT_EQ(Output({"records"}, genbank), expected);
  EXPECT_EQ(Output({"records"}, Gzip(genbank)), expected);
  const std::string embl =
      "ID   X56734; SV 1; linear; mRNA; STD; PLN; 4 BP.\nDE   beta-glucosidase\n"
      "SQ   Sequence 4 BP;\n     acgt       4\n//\n";
  EXPECT_EQ(Output({"records"}, embl), std::string(kHeader) + "X56734.1\t4\t0\tbeta-glucosidase\n");
}

TEST(CliRecords, FastaFastqAndPlainText) {
  EXPECT_EQ(Output({"records"}, ">lacZ fragment\tof\nACG\nT\n>short\nccat\n>\n"),
            std::string(kHeader) + "lacZ\t4\t.\tfragment of\nshort\t4\t.\t\n\t0\t.\t\n");
  EXPECT_EQ(Output({"records"}, "@r1 a read\nACGTN\n+\nIIIII\n@r2\nAC\n+\nII\n"),
            std::string(kHeader) + "r1\t5\t.\ta read\nr2\t2\t.\t\n");
  EXPECT_EQ(Output({"records"}, "ACGT\nAC\n"), std::string(kHeader) + "\t6\t.\t\n");
  // Records longer than the pieces the reader hands over.
  std::string fasta = ">big one\n";
  for (int line = 0; line < 50'000; ++line) fasta += std::string(60, 'C') + "\n";
  fasta += ">small\nAC\n";
  EXPECT_EQ(Output({"records"}, fasta),
            std::string(kHeader) + "big\t3000000\t.\tone\nsmall\t2\t.\t\n");
}

}  // namespace
}  // namespace mirelta::cli
