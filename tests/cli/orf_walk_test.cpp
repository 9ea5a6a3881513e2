// The orfs command's walk: rows on the forward strand as the window's Find ORF, Next ORF walk
// gives them, then on the reverse complement in forward coordinates, in that walk's order; the
// length filter, and the rows numbered as they are reported.
#include "cli/orf_walk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "sequence/genetic_code.h"
#include "sequence/sequence.h"
#include "tests/test_support.h"

namespace mirelta::cli {

bool operator==(const OrfRow& a, const OrfRow& b) {
  return std::tie(a.start, a.end, a.strand, a.number) ==
         std::tie(b.start, b.end, b.strand, b.number);
}

void PrintTo(const OrfRow& row, std::ostream* out) {
  *out << "{" << row.start << ", " << row.end << ", '" << row.strand << "', " << row.number << "}";
}

namespace {

using Rows = std::vector<OrfRow>;

Rows Walk(std::string_view text, const OrfWalkSettings& settings) {
  Rows rows;
  WalkOrfs(text, settings, [&](const OrfRow& row) { rows.push_back(row); });
  return rows;
}

/// The window's walk over `text`: Find ORF from the start, then from one past each ORF's
/// start; each ORF at least `minLength` long a row, in positions of `size` bytes counted from
/// the other end on the '-' strand.
void AddWindowWalk(const std::string& text, const OrfWalkSettings& settings, char strand,
                   Rows& rows) {
  for (std::size_t from = 1;;) {
    const OrfResult result = FindOrf(text, from, settings.codons);
    if (!result.orf) return;
    from = *result.lastStart + 1;
    if (result.orf->length < settings.minLength) continue;
    std::size_t first = result.orf->start;
    std::size_t last = first + result.orf->length - 1;
    if (strand == '-') std::tie(first, last) = std::tuple(text.size() + 1 - last, text.size() + 1 - first);
    rows.push_back({first, last, strand, rows.size() + 1});
  }
}

/// What the walk must report: the forward strand's window walk, then with both strands the
/// same walk over the reverse complement.
Rows ExpectedRows(const std::string& text, const OrfWalkSettings& settings) {
  Rows rows;
  AddWindowWalk(text, settings, '+', rows);
  if (settings.bothStrands) {
    AddWindowWalk(ComplementSequence(ReverseSequence(text)), settings, '-', rows);
  }
  return rows;
}

struct WalkCase {
  const char* name;
  std::string text;
  std::size_t minLength;
  bool bothStrands;
  Rows rows;
};

TEST(OrfWalk, RowsOfShortTexts) {
  const WalkCase cases[] = {
      {"one on each strand", "ATGAAATAGTCAGGGCAT", 0, true,
       {{1, 9, '+', 1}, {10, 18, '-', 2}}},
      {"forward strand only", "ATGAAATAGTCAGGGCAT", 0, false, {{1, 9, '+', 1}}},
      // The reverse complement ATGATGTAATAG holds ATG ATG TAA and ATG TAA, in that order.
      {"nested on the reverse strand, its walk's order", "CTATTACATCAT", 0, true,
       {{4, 12, '-', 1}, {4, 9, '-', 2}}},
      {"ending at the last base", "CCATGTGA", 0, false, {{3, 8, '+', 1}}},
      {"lower case", "atgaaatag", 0, false, {{1, 9, '+', 1}}},
      {"U is not T", "AUGAAAUAG", 0, true, {}},
      {"no stop in frame", "ATGAAAATAG", 0, false, {}},
      {"nothing", "", 0, true, {}},
      {"shorter than a codon", "AT", 0, true, {}},
      // ATG TAA (6 bases), then ATG AAA TAG (9): numbers count the rows reported.
      {"all lengths", "ATGTAAATGAAATAG", 0, false, {{1, 6, '+', 1}, {7, 15, '+', 2}}},
      {"shorter ones left out", "ATGTAAATGAAATAG", 7, false, {{7, 15, '+', 1}}},
      {"the minimum itself kept", "ATGTAAATGAAATAG", 9, false, {{7, 15, '+', 1}}},
      {"all left out", "ATGTAAATGAAATAG", 10, true, {}},
      {"the filter on both strands, numbered on", "ATGTAAATGAAATAGTCAGGGCAT", 9, true,
       {{7, 15, '+', 1}, {16, 24, '-', 2}}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    OrfWalkSettings settings;
    settings.minLength = c.minLength;
    settings.bothStrands = c.bothStrands;
    EXPECT_EQ(Walk(c.text, settings), c.rows);
    EXPECT_EQ(ExpectedRows(c.text, settings), c.rows) << "the reference walk";
  }
}

TEST(OrfWalk, RowsMatchTheWindowWalkOnEachStrand) {
  // Random texts of both cases with N, by the window's codons and by table 11's (starts such as
  // GTG and TTG), some longer than the 1 MB pieces the reverse complement is made in.
  test::TextGenerator random(7);
  const GeneticCode& bacterial = *FindGeneticCode(11);
  const OrfCodons tableCodons{StartCodons(bacterial), StopCodons(bacterial)};
  for (const std::size_t length : {3, 50, 1000, 20000, (1 << 20) + 4097}) {
    const std::string text = random.FromAlphabet("ACGTacgtN", length);
    for (const OrfCodons& codons : {WindowOrfCodons(), tableCodons}) {
      for (const std::size_t minLength : {0, 30}) {
        SCOPED_TRACE(std::to_string(length) + " bases, minimum " + std::to_string(minLength) +
                     (codons == tableCodons ? ", table 11" : ""));
        const OrfWalkSettings settings{codons, minLength, true};
        const Rows rows = Walk(text, settings);
        ASSERT_EQ(rows, ExpectedRows(text, settings));
        if (length >= 1000) {
          ASSERT_GT(rows.size(), 2u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace mirelta::cli
