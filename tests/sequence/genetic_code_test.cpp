// The genetic codes: NCBI's tables as data, translation by each of them on either kernel level,
// and the ORF search with a code's start and stop codons.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sequence/dispatch.h"
#include "sequence/genetic_code.h"
#include "sequence/sequence.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

constexpr std::string_view kTcag = "TCAG";

/// The amino acid of three bytes by the code read straight from NCBI's line: "X" unless each
/// is a letter of ACGTU in either case.
char ReferenceAminoAcid(const GeneticCode& code, std::string_view codon) {
  std::size_t place = 0;
  for (char byte : codon) {
    char base = static_cast<char>(byte & ~0x20);
    if (base == 'U') base = 'T';
    const std::size_t at = kTcag.find(base);
    if (base == '\0' || at == std::string_view::npos) return 'X';
    place = 4 * place + at;
  }
  return code.aminoAcids[place];
}

std::string AllCodons() {
  std::string text;
  for (char first : kTcag) {
    for (char second : kTcag) {
      for (char third : kTcag) text += {first, second, third};
    }
  }
  return text;
}

TEST(GeneticCodes, AreNcbisNumberedTables) {
  EXPECT_EQ(GeneticCodeNumbers(), "1-6, 9-16, 21-33");
  for (const int missing : {0, 7, 8, 17, 18, 19, 20, 34, -1}) {
    EXPECT_EQ(FindGeneticCode(missing), nullptr) << missing;
  }
  EXPECT_EQ(&StandardCode(), FindGeneticCode(1));
  for (const GeneticCode& code : GeneticCodes()) {
    ASSERT_EQ(FindGeneticCode(code.id), &code);
    EXPECT_EQ(code.aminoAcids.size(), 64u) << code.id;
    EXPECT_EQ(code.marks.size(), 64u) << code.id;
    EXPECT_EQ(code.aminoAcids.find_first_not_of("ACDEFGHIKLMNPQRSTVWY*"), std::string_view::npos)
        << code.id;
    EXPECT_EQ(code.marks.find_first_not_of("-M*"), std::string_view::npos) << code.id;
    EXPECT_TRUE(StartCodons(code) >> CodonIndex("ATG") & 1) << code.id;
    EXPECT_EQ(StartCodons(code) & StopCodons(code), 0u) << code.id;
  }
}

// The codons in which the tables differ from the standard code, and stops marked only on
// NCBI's start/stop line.
TEST(GeneticCodes, ReadTheirOwnAminoAcidsStartsAndStops) {
  const struct {
    int table;
    std::string_view codon;
    char aminoAcid;
    bool start;
    bool stop;
  } cases[] = {
      {1, "TGA", '*', false, true},  {1, "TTG", 'L', true, false},  {1, "ATA", 'I', false, false},
      {2, "TGA", 'W', false, false}, {2, "AGA", '*', false, true},  {2, "AGG", '*', false, true},
      {2, "ATA", 'M', true, false},  {2, "ATT", 'I', true, false},  {3, "CTG", 'T', false, false},
      {6, "TAA", 'Q', false, false}, {11, "GTG", 'V', true, false}, {11, "ATC", 'I', true, false},
      {12, "CTG", 'S', true, false}, {22, "TCA", '*', false, true}, {23, "TTA", '*', false, true},
      {25, "TGA", 'G', false, false}, {26, "CTG", 'A', true, false},
      {27, "TGA", 'W', false, true}, {28, "TAA", 'Q', false, true}, {31, "TAG", 'E', false, true},
      {32, "TAG", 'W', false, false}, {33, "TAA", 'Y', false, false}, {33, "AGG", 'K', false, false},
  };
  for (const auto& [table, codon, aminoAcid, start, stop] : cases) {
    const GeneticCode& code = *FindGeneticCode(table);
    std::string translated;
    TranslateFrame(codon, 1, code, translated);
    EXPECT_EQ(translated, std::string(1, aminoAcid)) << "table " << table << " " << codon;
    EXPECT_EQ(StartCodons(code) >> CodonIndex(codon) & 1, start) << "table " << table << " " << codon;
    EXPECT_EQ(StopCodons(code) >> CodonIndex(codon) & 1, stop) << "table " << table << " " << codon;
  }
  std::string standard;
  TranslateFrame(AllCodons(), 1, StandardCode(), standard);
  EXPECT_EQ(standard, StandardCode().aminoAcids);
}

struct KernelLevel {
  const char* name;
  SimdLevel level;
};

class GeneticCodeKernels : public testing::TestWithParam<KernelLevel> {
 protected:
  void SetUp() override {
    if (GetParam().level == SimdLevel::kAvx2 && !__builtin_cpu_supports("avx2")) {
      GTEST_SKIP() << "no AVX2 on this processor";
    }
  }
};

// Every table on each kernel: the 64 codons in mixed case and RNA, then a text with other bytes
// long enough for whole vector blocks and a tail.
TEST_P(GeneticCodeKernels, TranslateByEveryTable) {
  test::TextGenerator generator(1901);
  const std::string all = AllCodons();
  const std::string mixed = generator.FlipCaseAtRandom(ConvertToRna(all) + all);
  const std::string random = generator.FromAlphabet("ACGTUacgtuN-", 3 * 1000 + 2);
  for (const GeneticCode& code : GeneticCodes()) {
    for (const std::string& text : {mixed, random}) {
      const std::size_t count = text.size() / 3;
      std::string expected;
      for (std::size_t k = 0; k < count; ++k) {
        expected += ReferenceAminoAcid(code, std::string_view(text).substr(3 * k, 3));
      }
      std::string out(count, '#');
      KernelsFor(GetParam().level).translateCodons(text.data(), count, code.letters, out.data());
      ASSERT_EQ(out, expected) << "table " << code.id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneticCodeKernels,
                         testing::Values(KernelLevel{"SSE2", SimdLevel::kBaseline},
                                         KernelLevel{"AVX2", SimdLevel::kAvx2}),
                         [](const auto& info) { return std::string(info.param.name); });

// As by the standard code: length / 3 letters in every frame, a codon cut short "X".
TEST(GeneticCodes, ACodonCutShortIsX) {
  std::string result;
  TranslateFrame("CCTGAAA", 3, *FindGeneticCode(2), result);
  EXPECT_EQ(result, "WX");
}

/// An ORF as start and length.
using Span = std::pair<std::size_t, std::size_t>;

/// Every start codon of `codons` that has an in-frame stop codon, as an ORF
/// up to the first such stop: what the walk of FindOrf from `from` on gives, found naively.
std::vector<Span> ReferenceOrfs(std::string_view text, const OrfCodons& codons) {
  auto in = [&](std::uint64_t set, std::size_t at) {
    std::string codon(text.substr(at, 3));
    for (char& base : codon) base = static_cast<char>(base & ~0x20);
    if (codon.find_first_not_of("ACGT") != std::string::npos) return false;
    return (set >> CodonIndex(codon) & 1) != 0;
  };
  std::vector<Span> orfs;
  for (std::size_t start = 0; start + 3 <= text.size(); ++start) {
    if (!in(codons.starts, start)) continue;
    for (std::size_t at = start + 3; at + 3 <= text.size(); at += 3) {
      if (in(codons.stops, at)) {
        orfs.push_back({start + 1, at + 3 - start});
        break;
      }
    }
  }
  return orfs;
}

std::vector<Span> Walk(std::string_view text, const OrfCodons& codons) {
  std::vector<Span> orfs;
  for (std::size_t from = 1;;) {
    const OrfResult result = FindOrf(text, from, codons);
    if (!result.orf) return orfs;
    orfs.emplace_back(result.orf->start, result.orf->length);
    from = *result.lastStart + 1;
  }
}

// The walk with a code's codons, over texts whose lengths cross the 64-position blocks, with
// letters of either case, U and other bytes (which make no codon).
TEST(OrfsByCode, WalkFindsEveryStartCodonWithAnInFrameStop) {
  test::TextGenerator generator(1902);
  const OrfCodons cases[] = {
      WindowOrfCodons(),
      {WindowOrfCodons().starts, StopCodons(*FindGeneticCode(2))},
      {StartCodons(*FindGeneticCode(11)), StopCodons(*FindGeneticCode(11))},
      {StartCodons(*FindGeneticCode(28)), StopCodons(*FindGeneticCode(28))},
  };
  for (const OrfCodons& codons : cases) {
    for (const std::size_t length : {0, 2, 3, 63, 64, 65, 66, 67, 130, 1000, 5000}) {
      const std::string text = generator.FromAlphabet("AACCGGTTacgtuN", length);
      ASSERT_EQ(Walk(text, codons), ReferenceOrfs(text, codons))
          << "length " << length << " starts " << codons.starts << " stops " << codons.stops;
    }
  }
}

// The sets' own scan gives what the window's vector scan gives for ATG and TAA, TAG, TGA: on
// texts without C a stop codon CCC changes nothing but takes the other path.
TEST(OrfsByCode, OwnScanAgreesWithTheWindowsScan) {
  test::TextGenerator generator(1903);
  OrfCodons other = WindowOrfCodons();
  other.stops |= std::uint64_t{1} << CodonIndex("CCC");
  for (const std::size_t length : {5, 64, 100, 4000, 70000}) {
    const std::string text = generator.FromAlphabet("AAGGTTagtN", length);
    for (const std::size_t from : {std::size_t{1}, std::size_t{2}, length / 2, length}) {
      const OrfResult window = FindOrf(text, from);
      const OrfResult own = FindOrf(text, from, other);
      ASSERT_EQ(own.orf.has_value(), window.orf.has_value()) << length << " from " << from;
      if (own.orf) {
        EXPECT_EQ(own.orf->start, window.orf->start) << length << " from " << from;
        EXPECT_EQ(own.orf->length, window.orf->length) << length << " from " << from;
      }
      EXPECT_EQ(own.lastStart, window.lastStart) << length << " from " << from;
    }
  }
}

TEST(OrfsByCode, Table2EndsAtAgaAndReadsThroughTga) {
  const GeneticCode& mito = *FindGeneticCode(2);
  const std::string text = "ATGTGAAAAAGATAG";
  EXPECT_EQ(Walk(text, {WindowOrfCodons().starts, StopCodons(mito)}),
            (std::vector<Span>{{1, 12}}));
  EXPECT_EQ(Walk(text, WindowOrfCodons()), (std::vector<Span>{{1, 6}}));
  // ATA starts an ORF only when the table's starts are asked for.
  EXPECT_EQ(Walk("ataAAAagg", {StartCodons(mito), StopCodons(mito)}),
            (std::vector<Span>{{1, 9}}));
}

}  // namespace
}  // namespace mirelta
