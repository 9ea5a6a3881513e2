// ForEachOrf: the ORFs that FindOrf finds from a position and then from one past each ORF's
// start, in one pass, over texts whose stop codons lie near, far, across the 64 K-position runs
// of codons the walk works in, or nowhere; by the window's codons and by a table's.
#include "sequence/every_orf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sequence/genetic_code.h"
#include "sequence/sequence.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_view_literals;
using OrfList = std::vector<std::pair<std::size_t, std::size_t>>;  // start, length

OrfList WalkOfFindOrf(std::string_view text, std::size_t from, const OrfCodons& codons) {
  OrfList orfs;
  for (;;) {
    const OrfResult result = FindOrf(text, from, codons);
    if (!result.orf) return orfs;
    orfs.emplace_back(result.orf->start, result.orf->length);
    from = *result.lastStart + 1;
  }
}

OrfList EveryOrf(std::string_view text, std::size_t from, const OrfCodons& codons) {
  OrfList orfs;
  ForEachOrf(text, from, codons,
             [&](const Orf& orf) { orfs.emplace_back(orf.start, orf.length); });
  return orfs;
}

/// ForEachOrf over a text given in ranges, as the reverse strand is, with each view written
/// into a buffer that the next call overwrites.
OrfList EveryOrfInRanges(std::string_view text, std::size_t from, const OrfCodons& codons) {
  std::string buffer;
  const TextRange range = [&](std::size_t begin, std::size_t end) {
    buffer.assign(text.substr(begin, end - begin));
    return std::string_view(buffer);
  };
  OrfList orfs;
  ForEachOrf(text.size(), range, from, codons,
             [&](const Orf& orf) { orfs.emplace_back(orf.start, orf.length); });
  return orfs;
}

OrfCodons TableCodons(int table) {
  const GeneticCode& code = *FindGeneticCode(table);
  return {StartCodons(code), StopCodons(code)};
}

// Many start codons, few stop codons: start codons wait long, often past a run of 64 K
// positions, for a stop in their frame. Lower case, U and N are no codon or a codon by case.
constexpr std::string_view kStopPoorPieces[] = {"A"sv,   "C"sv,  "G"sv,   "C"sv,  "ATG"sv, "atg"sv,
                                                "AT"sv,  "CAT"sv, "GCA"sv, "N"sv,  "U"sv,   "T"sv};
constexpr std::string_view kCodonRichPieces[] = {"A"sv,   "C"sv,   "G"sv,   "T"sv,   "ATG"sv,
                                                 "atg"sv, "TAA"sv, "tag"sv, "TGA"sv, "TTG"sv,
                                                 "CTG"sv, "AGA"sv, "u"sv,   "\r\n"sv};

TEST(ForEachOrf, IsTheWalkOfFindOrf) {
  test::TextGenerator generator(711);
  const std::pair<const char*, OrfCodons> codonSets[] = {
      {"window", WindowOrfCodons()}, {"table 11 starts", TableCodons(11)},
      {"table 2", TableCodons(2)}};
  for (const std::size_t length : {0, 1, 2, 3, 5, 64, 65, 66, 67, 130, 1000}) {
    for (int round = 0; round < 6; ++round) {
      for (const std::string& text : {generator.FromPieces(kStopPoorPieces, length),
                                      generator.FromPieces(kCodonRichPieces, length),
                                      generator.FromAlphabet("ATGC", length)}) {
        for (const auto& [name, codons] : codonSets) {
          for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{2},
                                         1 + generator.Below(length + 2)}) {
            ASSERT_EQ(WalkOfFindOrf(text, from, codons), EveryOrf(text, from, codons))
                << name << ", from " << from << ", text " << test::Escaped(text);
          }
        }
      }
    }
  }
}

TEST(ForEachOrf, IsTheWalkOfFindOrfAcrossRuns) {
  test::TextGenerator generator(712);
  for (const std::size_t length : {std::size_t{65536}, std::size_t{65538}, std::size_t{200003}}) {
    for (const std::string& text : {generator.FromPieces(kStopPoorPieces, length),
                                    generator.FromPieces(kCodonRichPieces, length),
                                    generator.FromAlphabet("ACGC", length)}) {
      for (const OrfCodons& codons : {WindowOrfCodons(), TableCodons(11)}) {
        const OrfList expected = WalkOfFindOrf(text, 1, codons);
        ASSERT_EQ(expected, EveryOrf(text, 1, codons)) << "length " << length;
        ASSERT_EQ(expected, EveryOrfInRanges(text, 1, codons)) << "length " << length;
      }
    }
  }
}

TEST(ForEachOrf, StopFreeStretchOfStartCodons) {
  // ATG repeated, then one stop: every start codon's ORF ends at that stop. Out of frame, or
  // missing, no start codon has one.
  constexpr std::size_t kRepeats = 100000;
  std::string repeats;
  for (std::size_t i = 0; i < kRepeats; ++i) repeats += "ATG";
  OrfList expected;
  for (std::size_t i = 0; i < kRepeats; ++i) {
    expected.emplace_back(3 * i + 1, 3 * (kRepeats - i) + 3);
  }
  EXPECT_EQ(expected, EveryOrf(repeats + "TAA", 1, WindowOrfCodons()));
  EXPECT_EQ(expected, EveryOrfInRanges(repeats + "taa", 1, WindowOrfCodons()));
  EXPECT_EQ(OrfList(), EveryOrf(repeats + "CTAA", 1, WindowOrfCodons()));
  EXPECT_EQ(OrfList(), EveryOrf(repeats, 1, WindowOrfCodons()));
  EXPECT_EQ(OrfList(expected.begin() + 5, expected.end()),
            EveryOrf(repeats + "TAA", 14, WindowOrfCodons()));
}

/// Every ATG with a TAA, TAG or TGA after it in its frame, read literally: each position's next
/// stop per frame worked out from the end backwards.
OrfList LiteralWindowOrfs(std::string_view text) {
  const auto is = [&](std::size_t at, std::string_view codon) {
    for (std::size_t i = 0; i < 3; ++i) {
      const char byte = text[at + i];
      if (byte != codon[i] && byte != codon[i] + ('a' - 'A')) return false;
    }
    return true;
  };
  const std::size_t positions = text.size() >= 3 ? text.size() - 2 : 0;
  std::vector<std::size_t> nextStop(positions + 3, 0);  // 0: none; else 1 + the stop's position
  for (std::size_t at = positions; at-- > 0;) {
    const bool stop = is(at, "TAA") || is(at, "TAG") || is(at, "TGA");
    nextStop[at] = stop ? at + 1 : nextStop[at + 3];
  }
  OrfList orfs;
  for (std::size_t at = 0; at < positions; ++at) {
    if (is(at, "ATG") && nextStop[at + 3]) orfs.emplace_back(at + 1, nextStop[at + 3] + 2 - at);
  }
  return orfs;
}

TEST(ForEachOrf, FramesWaitingAtOnceForStopsFarApart) {
  // Start codons in every frame wait for stop codons that lie runs of 64 K positions further on,
  // one frame's past another's, so that the walk looks ahead for one frame, then further for
  // the next, then nearer again; the texts differ in which frame's stop comes first.
  for (const std::string_view order : {"012"sv, "210"sv, "102"sv}) {
    std::string text;
    for (int i = 0; i < 8000; ++i) text += "ATGCATGCATGC";
    for (const char frame : order) {
      text += std::string(70000, 'C');
      while (text.size() % 3 != static_cast<std::size_t>(frame - '0')) text += 'C';
      text += "TAA";
    }
    text += "CCatg";
    const OrfList expected = LiteralWindowOrfs(text);
    ASSERT_EQ(3 * 8000u, expected.size()) << order;
    EXPECT_EQ(expected, EveryOrf(text, 1, WindowOrfCodons())) << order;
    EXPECT_EQ(expected, EveryOrfInRanges(text, 1, WindowOrfCodons())) << order;
  }
}

TEST(ForEachOrf, AgreesWithTheLiteralWalkOnLongTexts) {
  test::TextGenerator generator(713);
  for (const std::string& text : {generator.FromPieces(kStopPoorPieces, 1000003),
                                  generator.FromAlphabet("ACGCATGCC", 1000003)}) {
    EXPECT_EQ(LiteralWindowOrfs(text), EveryOrf(text, 1, WindowOrfCodons()));
  }
}

}  // namespace
}  // namespace mirelta
