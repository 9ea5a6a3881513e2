// FindPattern, FindLastPattern and FindOrf: 1-based positions, ASCII-only case folding, scans that resume where
// the caller's Find Next / Next ORF would resume them.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/sequence.h"
#include "tests/sequence/orf_answer.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Escaped;
using test::OrfAnswer;
using test::ToAnswer;

// Checks the plain pattern, degenerate pattern and ORF searches in two ways: tables of worked
// answers run through parameterized tests, and generated texts on which the result must equal that
// of a reference function. For the plain patterns, PatternsFor derives the search strings from the
// generated text, and the Expect helpers hand both versions the same arguments. Positions are
// tried either as a chain, where one answer gives the next start, or independently, up to two
// places past the end of the text. A chain advances by the reference's answer, so both versions
// are asked the same question at each step.
constexpr std::optional<std::size_t> kNone = std::nullopt;

// GoogleTest builds the test's name from this text, so a name must be unique within its table and
// hold nothing but ASCII letters, digits and underscores.
std::string CaseName(const char* name) { return name; }

// --- FindPattern known answers --------------------------------------------------------------

struct PatternCase {
  const char* name;
  // An owning string keeps its length, so a case written with the s suffix can carry NUL bytes; a
  // plain literal would be cut at the first one.
  std::string text;
  std::string typedPattern;
  bool complement;  // search the base-by-base complement of the typed pattern
  std::size_t from;
  std::optional<std::size_t> expected;

  // GoogleTest finds this friend through the argument's type and prints the case's name instead of
  // dumping the bytes of the struct.
  friend void PrintTo(const PatternCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class FindPatternKnownAnswer : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FindPatternKnownAnswer, FindsFirstMatchFromPosition) {
  const PatternCase& testCase = GetParam();
  // The complement keeps the letter order. ACGT becomes TGCA, found at 5 in ACGTTGCA; a reversed
  // complement would be ACGT again and be found at 1.
  const std::string pattern = testCase.complement ? ComplementSequence(testCase.typedPattern)
                                                  : testCase.typedPattern;
  EXPECT_EQ(testCase.expected, FindPattern(testCase.text, pattern, testCase.from))
      << "text " << Escaped(testCase.text) << ", pattern " << Escaped(pattern) << ", from "
      << testCase.from;
}

// A First/Next pair resumes past the whole match: "ta" is found at 4 in GATTACA, so its second
// case starts at 4 + 2 = 6. An empty pattern matches at from itself, but just while from lies
// within the text. The punctuation cases catch folding by the 0x20 bit alone: that would equate
// the at sign with the backquote and report 1 instead of 3 in BackquoteSkipsAtSign.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindPatternKnownAnswer,
    ::testing::Values(
        PatternCase{"LowerCasePatternFirst", "GATTACA", "ta", false, 1, 4},
        PatternCase{"LowerCasePatternNext", "GATTACA", "ta", false, 6, kNone},
        PatternCase{"RepeatFirst", "AAAA", "AA", false, 1, 1},
        PatternCase{"RepeatNextDoesNotOverlap", "AAAA", "AA", false, 3, 3},
        PatternCase{"RepeatFromBeyondText", "AAAA", "AA", false, 5, kNone},
        PatternCase{"ComplementFirst", "CCATGAAATAGG", "TTT", true, 1, 6},
        PatternCase{"ComplementNext", "CCATGAAATAGG", "TTT", true, 9, kNone},
        PatternCase{"ComplementKeepsN", "ACGTNACGT", "TGCAN", true, 1, 1},
        PatternCase{"ComplementKeepsNNext", "ACGTNACGT", "TGCAN", true, 6, kNone},
        PatternCase{"ComplementIsNotReversed", "ACGTTGCA", "ACGT", true, 1, 5},
        PatternCase{"EmptyPatternAtStart", "ACGT", "", false, 1, 1},
        PatternCase{"EmptyPatternAtFrom", "ACGT", "", false, 4, 4},
        PatternCase{"EmptyPatternBeyondText", "ACGT", "", false, 5, kNone},
        PatternCase{"EmptyTextAndPattern", "", "", false, 1, kNone},
        PatternCase{"PatternLongerThanText", "AC", "ACGT", false, 1, kNone},
        PatternCase{"CandidateRunsPastEnd", "ACGTAC", "ACG", false, 2, kNone},
        PatternCase{"MatchAtLastPossiblePosition", "ACGTAC", "ac", false, 2, 5},
        PatternCase{"LastByteFromLastPosition", "ACGT", "t", false, 4, 4},
        PatternCase{"FromFarBeyondText", "ACGT", "A", false, 100, kNone},
        PatternCase{"OnlyAcrossLineBreakNotFound", "ACG\r\nTTA", "GT", false, 1, kNone},
        PatternCase{"LineBreakBytesMatchThemselves", "ACG\r\nTTA", "g\r\nt", false, 1, 3},
        PatternCase{"UpperPatternLowerText", "acgt", "CG", false, 1, 2},
        PatternCase{"BackquoteSkipsAtSign", "@a`A", "`A", false, 1, 3},
        PatternCase{"BackquoteIsNotAtSign", "`a", "@A", false, 1, kNone},
        PatternCase{"BracketIsNotBrace", "x{", "[", false, 1, kNone},
        PatternCase{"CaretIsNotTilde", "~^", "^", false, 1, 2},
        PatternCase{"HighBitLettersDoNotFold", "\xe1\xc1", "\xc1", false, 1, 2},
        PatternCase{"NulMatchesItself", "AC\0GT\0A"s, "\0a"s, false, 1, 6}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- FindDegeneratePattern ------------------------------------------------------------------

struct DegenerateCase {
  const char* name;
  std::string text;
  // Each letter names a set of bases, so one pattern letter can accept several different text
  // letters; R accepts A or G.
  std::string pattern;
  std::size_t from;
  std::optional<std::size_t> expected;

  friend void PrintTo(const DegenerateCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class FindDegenerateKnownAnswer : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(FindDegenerateKnownAnswer, FindsFirstMatchFromPosition) {
  const DegenerateCase& c = GetParam();
  EXPECT_EQ(c.expected, FindDegeneratePattern(c.text, c.pattern, c.from))
      << "text " << Escaped(c.text) << ", pattern " << Escaped(c.pattern) << ", from " << c.from;
}

// Codes have a meaning in the pattern and none in the text. Thus R searched in ARA from 2 passes
// over the R and matches the A at 3, and ANA is not found in ANAA. T and U match each other in
// both directions. A pattern byte that is no code, such as the dash in A-A, matches nothing, not
// even the same byte in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindDegenerateKnownAnswer,
    ::testing::Values(
        DegenerateCase{"PurineEitherCase", "CCTgC", "rC", 1, 4},
        DegenerateCase{"PatternCaseIsIgnored", "CATGC", "RYs", 1, 2},
        DegenerateCase{"SequenceNMatchesNothing", "ANAA", "ANA", 1, kNone},
        DegenerateCase{"SequenceCodeMatchesNothingEvenItself", "ARA", "R", 2, 3},
        DegenerateCase{"PatternNAnyBase", "-NxAc", "NN", 1, 4},
        DegenerateCase{"TMatchesU", "ccuA", "TA", 1, 3},
        DegenerateCase{"UMatchesT", "ccTa", "ua", 1, 3},
        DegenerateCase{"WeakAndStrong", "GCATGC", "wws", 1, 3},
        DegenerateCase{"NotAOrNotG", "TTACGT", "BD", 1, 1},
        DegenerateCase{"NoCodeInThePatternMatchesNothing", "A-A", "A-A", 1, kNone},
        DegenerateCase{"NextFromPosition", "AGAG", "R", 3, 3},
        DegenerateCase{"EmptyPatternAtFrom", "ACGT", "", 3, 3},
        DegenerateCase{"FromBeyondText", "ACGT", "N", 5, kNone},
        DegenerateCase{"PatternLongerThanText", "AC", "NNN", 1, kNone}),
    [](const auto& info) { return CaseName(info.param.name); });

// Every code, in either case, to long texts of bases, codes and other bytes: the scan's probes
// (the narrowest codes first) and its verification, at every edge of the vector blocks.
TEST(FindDegenerateAgainstReference, MatchChainsAndEveryFrom) {
  test::TextGenerator generator(503);
  // The sv suffix is needed because of the NUL inside the literal: a view built from a bare
  // pointer would end there and lose the two high-bit bytes after it.
  constexpr std::string_view kTextAlphabet = "ACGTUacgtuNnRy-\0\xc1\xe1"sv;
  constexpr std::string_view kNarrow = "ACGTUacgtuRYSWKMryswkmVv"sv;
  constexpr std::string_view kWide = "BDHNbdhn"sv;
  // The two length tables are joined so that a single loop takes both; the number of positions
  // tried per text is cut down further below.
  std::vector<std::size_t> lengths(std::begin(test::kBlockEdgeLengths), std::end(test::kBlockEdgeLengths));
  lengths.insert(lengths.end(), std::begin(test::kChunkEdgeLengths), std::end(test::kChunkEdgeLengths));
  for (const std::size_t length : lengths) {
    const std::string text = generator.FromAlphabet(kTextAlphabet, length);
    std::vector<std::string> patterns;
    for (int round = 0; round < 4; ++round) {
      // Mostly narrow codes with some wide ones; only wide ones (no probe); one piece of the
      // text read as codes, so that long patterns match too.
      std::string mixed;
      // Rounds 0 to 2 draw 1 to 8 codes and round 3 draws 1 to 40, so a pattern can also be longer
      // than a short text. The size is at least 1, on which the chain loop below relies.
      const std::size_t size = 1 + generator.Below(round == 3 ? 40 : 8);
      for (std::size_t i = 0; i < size; ++i) {
        mixed += generator.OneIn(3) ? generator.FromAlphabet(kWide, 1) : generator.FromAlphabet(kNarrow, 1);
      }
      patterns.push_back(mixed);
      patterns.push_back(generator.FromAlphabet(kWide, 1 + generator.Below(4)));
    }
    patterns.push_back("NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN");
    // The dash is no code, so this pattern has no match in any text and its chain ends after one
    // comparison.
    patterns.push_back("r-Y");
    for (const std::string& pattern : patterns) {
      std::size_t from = 1;
      // Follows successive matches that do not overlap. No pattern here is empty, so from grows by
      // at least 1 each time and the loop ends at the first scan without a match.
      for (;;) {
        const auto expected = reference::FindDegeneratePattern(text, pattern, from);
        ASSERT_EQ(expected, FindDegeneratePattern(text, pattern, from))
            << "length " << length << ", pattern " << Escaped(pattern) << ", from " << from;
        if (!expected) break;
        from = *expected + pattern.size();
      }
      // The loop below scans once per start position, so its cost grows with at least the square
      // of the length; longer texts are left with the chain comparison alone.
      if (length > 300) continue;
      // The last two starts, length + 1 and length + 2, lie outside the text, so the behaviour
      // just past the end and one further is compared as well.
      for (std::size_t start = 1; start <= length + 2; ++start) {
        ASSERT_EQ(reference::FindDegeneratePattern(text, pattern, start), FindDegeneratePattern(text, pattern, start))
            << "text " << Escaped(text) << ", pattern " << Escaped(pattern) << ", from " << start;
      }
    }
  }
}

TEST(ComplementDegenerate, MatchesTheComplementOfWhatTheCodeMatches) {
  // A base matches a code exactly when its complement matches the code's complement: what a
  // search of the reverse strand relies on.
  constexpr std::string_view kCodes = "ACGTURYSWKMBDHVNacgturyswkmbdhvn";
  const std::string complements = ComplementDegenerate(kCodes);
  // Each code maps to the code for the complements of its bases: R is A or G, whose complements T
  // and C make Y, while S and W map to themselves. U gives A but A gives T, so complementing twice
  // does not bring U back.
  EXPECT_EQ(complements, "TGCAAYRSWMKVHDBNtgcaayrswmkvhdbn");
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    for (const char base : "ACGTUacgtu"sv) {
      const std::string code(1, kCodes[i]), complement(1, complements[i]);
      // Both sides reduce to whether a one-letter text matches. A matches R and its complement T
      // matches Y; C fails R and its complement G fails Y. U is turned into T first, keeping the
      // case, so ComplementSequence is handed DNA letters here.
      EXPECT_EQ(FindDegeneratePattern(std::string(1, base), code, 1).has_value(),
                FindDegeneratePattern(ComplementSequence(std::string(1, base == 'U' ? 'T' : base == 'u' ? 't' : base)),
                                      complement, 1).has_value())
          << base << " against " << code;
    }
  }
  EXPECT_EQ(ComplementDegenerate("A-x\xc1"), "T-x\xc1") << "bytes that are no code stay";
  EXPECT_TRUE(IsDegeneratePattern("ACGTURYSWKMBDHVNacgturyswkmbdhvn"));
  // One byte that is no code is enough to reject the pattern, even when the rest are valid; the
  // blank in the next check counts as such a byte.
  EXPECT_FALSE(IsDegeneratePattern("ACGX"));
  EXPECT_FALSE(IsDegeneratePattern("AC GT"));
}

// --- FindOrf known answers ------------------------------------------------------------------

// Where the caller's next ORF scan resumes: one past the last start codon examined, or where
// this scan began when none was examined.
std::size_t NextScanPosition(std::size_t from, const OrfResult& result) {
  // In CCATGAAATAGG the scan from 1 last examines the start codon at 3, giving 4. The scan from 4
  // meets no start codon, so the position stays 4.
  return result.lastStart ? *result.lastStart + 1 : from;
}

struct OrfCase {
  const char* name;
  std::string text;
  std::size_t from;
  // Holds the ORF's start, its length in bytes with the stop codon included, and the last start
  // codon examined. ATG AAA TAG at position 3 gives {3, 9, 3}. The third value can be set while
  // the first two are empty, when start codons were met but none had a stop in frame.
  OrfAnswer expected;
  std::size_t nextScan;

  friend void PrintTo(const OrfCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class FindOrfKnownAnswer : public ::testing::TestWithParam<OrfCase> {};

TEST_P(FindOrfKnownAnswer, FindsOrfAndLastStartCodon) {
  const OrfCase& testCase = GetParam();
  const OrfResult result = FindOrf(testCase.text, testCase.from);
  EXPECT_EQ(testCase.expected, ToAnswer(result))
      << "text " << Escaped(testCase.text) << ", from " << testCase.from;
  // Checked apart from the answer because it ties the result to the caller's next request: a wrong
  // lastStart would make that scan skip a start codon or repeat one.
  EXPECT_EQ(testCase.nextScan, NextScanPosition(testCase.from, result));
}

// In ATGCATGTAA the start at 1 reads CAT GTA and runs out, so the scan moves on to the start at 5,
// which TAA closes: {5, 6, 5}, next scan 6. Frames count raw bytes, whatever they are. In ATGAA,
// CR, LF, ATAG the stop begins 8 bytes after the start, which is not a multiple of 3, so no ORF
// results; in ATGNN-RYKTAG it begins 9 bytes after, so it closes the ORF.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindOrfKnownAnswer,
    ::testing::Values(
        OrfCase{"OrfAfterTwoBases", "CCATGAAATAGG", 1, {3, 9, 3}, 4},
        OrfCase{"NoStartFromNextPosition", "CCATGAAATAGG", 4, {kNone, kNone, kNone}, 4},
        OrfCase{"FirstStartWithoutStopSkipped", "ATGCATGTAA", 1, {5, 6, 5}, 6},
        OrfCase{"OuterOrf", "ATGATGTAATAG", 1, {1, 9, 1}, 2},
        OrfCase{"NestedOrf", "ATGATGTAATAG", 2, {4, 6, 4}, 5},
        OrfCase{"LowerCase", "atgaaatga", 1, {1, 9, 1}, 2},
        OrfCase{"StartWithoutCompleteCodonAfter", "atgaaatga", 2, {kNone, kNone, 6}, 7},
        OrfCase{"RnaHasNoStart", "AUGAAAUAG", 1, {kNone, kNone, kNone}, 1},
        OrfCase{"LineBreakShiftsFrame", "ATGAA\r\nATAG", 1, {kNone, kNone, 1}, 2},
        OrfCase{"ChainFirst", "ATGTAGATGAAATGA", 1, {1, 6, 1}, 2},
        OrfCase{"ChainSecond", "ATGTAGATGAAATGA", 2, {7, 9, 7}, 8},
        OrfCase{"ChainThird", "ATGTAGATGAAATGA", 8, {kNone, kNone, 12}, 13},
        OrfCase{"ShortestOrf", "ATGTAA", 1, {1, 6, 1}, 2},
        OrfCase{"TgaStop", "ATGCCCTGA", 1, {1, 9, 1}, 2},
        OrfCase{"LowerCaseStop", "CATGtag", 1, {2, 6, 2}, 3},
        OrfCase{"MixedCase", "aTgCcCtAa", 1, {1, 9, 1}, 2},
        OrfCase{"StartAtFrom", "CATGTAA", 2, {2, 6, 2}, 3},
        OrfCase{"StopOverlappingStartIgnored", "ATGA", 1, {kNone, kNone, 1}, 2},
        OrfCase{"StopBeforeStartIgnored", "TAAATGCC", 1, {kNone, kNone, 4}, 5},
        OrfCase{"LastStartIsLastInText", "ATGCCATGCC", 1, {kNone, kNone, 6}, 7},
        OrfCase{"StartCutByEnd", "CCAT", 1, {kNone, kNone, kNone}, 1},
        OrfCase{"StartAtVeryEnd", "CCATG", 1, {kNone, kNone, 3}, 4},
        OrfCase{"RnaStopNotRead", "ATGUAA", 1, {kNone, kNone, 1}, 2},
        OrfCase{"DashShiftsStopOutOfFrame", "ATGNNNRYK-TAG", 1, {kNone, kNone, 1}, 2},
        OrfCase{"OtherBytesArePartOfOrf", "ATGNN-RYKTAG", 1, {1, 12, 1}, 2},
        OrfCase{"HighBitStartNotRead", "\xc1TGTAA", 1, {kNone, kNone, kNone}, 1},
        OrfCase{"FromJustBeyondText", "ATGTAA", 7, {kNone, kNone, kNone}, 7},
        OrfCase{"FromFarBeyondText", "ATGTAA", 50, {kNone, kNone, kNone}, 50},
        OrfCase{"EmptyText", "", 1, {kNone, kNone, kNone}, 1}),
    [](const auto& info) { return CaseName(info.param.name); });

// 200,000 bytes of "ATG" codons: every start codon lies in the frame of every other one and the
// "TGA" between them is out of frame, so a scan that walks to the end for each start codon
// would be quadratic. The answers follow from the layout.
class RepeatedStartCodons : public ::testing::Test {
 protected:
  static constexpr std::size_t kCopies = 66'667;
  // Copy k starts at 3k - 2 in 1-based positions, so the last of the 66,667 copies starts at
  // 199,999.
  static constexpr std::size_t kLastStart = 3 * kCopies - 2;

  static std::string Repeated() {
    std::string text;
    // The 4 spare bytes hold the longest tail a test appends, CTAA, so adding it to the returned
    // temporary needs no second allocation.
    text.reserve(3 * kCopies + 4);
    for (std::size_t copy = 0; copy < kCopies; ++copy) text += "ATG";
    return text;
  }
};

TEST_F(RepeatedStartCodons, StopAtTheEnd) {
  const std::string text = Repeated() + "TAA";
  // The parentheses around the braced value are required: the preprocessor would otherwise split
  // the macro's arguments at its commas. The single stop is in frame with every start, so the ORF
  // from 1 spans all 200,004 bytes.
  EXPECT_EQ((OrfAnswer{1, text.size(), 1}), ToAnswer(FindOrf(text, 1)));
  // From 2 the next start codon is at 4, which drops exactly one codon from the length. Further
  // down, the last start keeps just ATG TAA, 6 bytes, and one position later no start codon
  // remains.
  EXPECT_EQ((OrfAnswer{4, text.size() - 3, 4}), ToAnswer(FindOrf(text, 2)));
  EXPECT_EQ((OrfAnswer{kLastStart, 6, kLastStart}), ToAnswer(FindOrf(text, kLastStart)));
  EXPECT_EQ((OrfAnswer{kNone, kNone, kNone}), ToAnswer(FindOrf(text, kLastStart + 1)));
}

TEST_F(RepeatedStartCodons, NoStop) {
  const std::string text = Repeated();
  // With no stop to find, the scan has to give up on all the start codons and still report the
  // last one, so that the caller resumes behind it.
  EXPECT_EQ((OrfAnswer{kNone, kNone, kLastStart}), ToAnswer(FindOrf(text, 1)));
  EXPECT_EQ((OrfAnswer{kNone, kNone, kLastStart}), ToAnswer(FindOrf(text, 2)));
}

TEST_F(RepeatedStartCodons, StopAtTheEndOutOfFrame) {
  // The C moves TAA to 4 bytes after the last start codon, out of the one frame that all the
  // starts share. The in-frame codon there is CTA, so the stop must not be taken.
  const std::string text = Repeated() + "CTAA";
  EXPECT_EQ((OrfAnswer{kNone, kNone, kLastStart}), ToAnswer(FindOrf(text, 1)));
}

// --- Comparison with the literal references -------------------------------------------------

// Every match the caller's Find Next would select, one after another.
void ExpectMatchChainAsReference(std::string_view text, std::string_view pattern) {
  std::size_t from = 1;
  while (true) {
    const std::optional<std::size_t> expected = reference::FindPattern(text, pattern, from);
    ASSERT_EQ(expected, FindPattern(text, pattern, from))
        << "text " << Escaped(text) << ", pattern " << Escaped(pattern) << ", from " << from;
    // An empty pattern matches at from and has size 0, so from would stay where it is and the loop
    // would not end. One comparison is enough for it.
    if (!expected || pattern.empty()) return;
    from = *expected + pattern.size();
  }
}

void ExpectMatchAsReference(std::string_view text, std::string_view pattern, std::size_t from) {
  ASSERT_EQ(reference::FindPattern(text, pattern, from), FindPattern(text, pattern, from))
      << "text " << Escaped(text) << ", pattern " << Escaped(pattern) << ", from " << from;
}

// The last match in every prefix of the text: each end of the scan's blocks falls on every
// place of the text in turn.
void ExpectLastMatchesAsReference(std::string_view text, std::string_view pattern) {
  // FindLastPattern takes no position, so the search is limited by cutting the text. The bounds
  // include both the empty prefix and the whole text.
  for (std::size_t end = 0; end <= text.size(); ++end) {
    const std::string_view prefix = text.substr(0, end);
    ASSERT_EQ(reference::FindLastPattern(prefix, pattern), FindLastPattern(prefix, pattern))
        << "text " << Escaped(prefix) << ", pattern " << Escaped(pattern);
  }
}

// Patterns to look for in text: pieces of the text with their letters' case changed at random,
// their complements, and short random strings over the alphabet.
std::vector<std::string> PatternsFor(test::TextGenerator& generator, std::string_view text,
                                     std::string_view alphabet) {
  // Length 0 yields the empty pattern. Several of the others sit at or beside 16 and 32, where a
  // comparison done in blocks changes from one block to the next.
  constexpr std::size_t kPieceLengths[] = {0, 1, 2, 3, 4, 7, 15, 16, 17, 31, 33, 40};
  std::vector<std::string> patterns;
  for (int piece = 0; piece < 6; ++piece) {
    const std::size_t length = kPieceLengths[generator.Below(std::size(kPieceLengths))];
    // Besides dropping pieces that cannot fit, this keeps the unsigned subtraction below from
    // wrapping round. Fewer than six pieces may therefore result on a short text.
    if (length > text.size()) continue;
    // The + 1 lets the last offset be chosen, where the piece ends flush with the text. An empty
    // piece may then start at text.size(), which substr accepts.
    const std::size_t offset = generator.Below(text.size() - length + 1);
    patterns.push_back(generator.FlipCaseAtRandom(text.substr(offset, length)));
  }
  // The count is taken before the loop appends to the same vector; testing patterns.size() instead
  // would also take complements of the complements. With six pieces, numbers 0, 2 and 4 get one.
  const std::size_t drawn = patterns.size();
  for (std::size_t index = 0; index < drawn; index += 2) {
    patterns.push_back(ComplementSequence(patterns[index]));
  }
  for (int random = 0; random < 3; ++random) {
    // Strings of 1 to 4 letters are not cut from the text, so they can miss entirely or match in
    // part, which the cut pieces alone would seldom show.
    patterns.push_back(generator.FromAlphabet(alphabet, 1 + generator.Below(4)));
  }
  return patterns;
}

struct TextKind {
  const char* name;
  std::string_view alphabet;  // empty: any byte
};

// Letters next to their neighbours across the 0x20 case bit and the high bit.
constexpr std::string_view kCaseTrapAlphabet = "AaTtGgCc@`[{^~\xc1\xe1\0"sv;

constexpr TextKind kPatternTextKinds[] = {
    {"any bytes", ""},
    {"bases", "ACGTacgtN\r\n"},
    {"case traps", kCaseTrapAlphabet},
};

std::string TextOfKind(test::TextGenerator& generator, const TextKind& kind,
                       std::size_t length) {
  // An empty alphabet is a marker for the full byte range and must not reach FromAlphabet, which
  // would have no letter to pick.
  return kind.alphabet.empty() ? generator.AnyBytes(length)
                               : generator.FromAlphabet(kind.alphabet, length);
}

TEST(FindPatternAgainstReference, EveryFromOnShortTexts) {
  test::TextGenerator generator(501);
  for (const TextKind& kind : kPatternTextKinds) {
    // PatternsFor needs real letters for its random patterns, so the any-byte kind gets a small
    // substitute alphabet here. It includes NUL, which the sv suffix preserves, and a high-bit
    // byte.
    const std::string_view alphabet = kind.alphabet.empty() ? "AaCc\0\xff"sv : kind.alphabet;
    for (const std::size_t length : test::kBlockEdgeLengths) {
      if (length > 130) continue;
      for (int round = 0; round < 4; ++round) {
        // Adds the text kind to the message of any failure in this scope, including those raised
        // inside the helpers, which know just the text and the pattern.
        SCOPED_TRACE(kind.name);
        const std::string text = TextOfKind(generator, kind, length);
        for (const std::string& pattern : PatternsFor(generator, text, alphabet)) {
          for (std::size_t from = 1; from <= length + 2; ++from) {
            // An ASSERT in a helper returns from that helper alone. The wrapper makes this test
            // stop too, instead of reporting the same fault for all the remaining positions.
            ASSERT_NO_FATAL_FAILURE(ExpectMatchAsReference(text, pattern, from));
          }
          ASSERT_NO_FATAL_FAILURE(ExpectLastMatchesAsReference(text, pattern));
        }
      }
    }
  }
}

TEST(FindPatternAgainstReference, MatchChainsOnLongerTexts) {
  test::TextGenerator generator(502);
  for (const TextKind& kind : kPatternTextKinds) {
    const std::string_view alphabet = kind.alphabet.empty() ? "AaCc\0\xff"sv : kind.alphabet;
    std::vector<std::size_t> lengths(std::begin(test::kBlockEdgeLengths),
                                     std::end(test::kBlockEdgeLengths));
    lengths.insert(lengths.end(), std::begin(test::kChunkEdgeLengths),
                   std::end(test::kChunkEdgeLengths));
    for (const std::size_t length : lengths) {
      SCOPED_TRACE(kind.name);
      const std::string text = TextOfKind(generator, kind, length);
      for (const std::string& pattern : PatternsFor(generator, text, alphabet)) {
        ASSERT_NO_FATAL_FAILURE(ExpectMatchChainAsReference(text, pattern));
        for (int random = 0; random < 5; ++random) {
          // Gives 1 to length + 2, so the random starts also reach the two positions past the end.
          // They complement the chain, which visits just the positions that follow a match.
          const std::size_t from = 1 + generator.Below(length + 2);
          ASSERT_NO_FATAL_FAILURE(ExpectMatchAsReference(text, pattern, from));
          // The prefix is the part in front of from, so the forward and backward searches meet at
          // the same boundary. When from - 1 is length + 1, substr shortens the count and yields
          // the whole text.
          const std::string_view prefix = std::string_view(text).substr(0, from - 1);
          ASSERT_EQ(reference::FindLastPattern(prefix, pattern), FindLastPattern(prefix, pattern))
              << "text " << Escaped(prefix) << ", pattern " << Escaped(pattern);
        }
      }
    }
  }
}

void ExpectOrfAsReference(std::string_view text, std::size_t from) {
  // Both results go through ToAnswer, so the start, the length and the last start codon are
  // compared together; a correct ORF with a wrong resume point still fails.
  ASSERT_EQ(ToAnswer(reference::FindOrf(text, from)), ToAnswer(FindOrf(text, from)))
      << "text " << Escaped(text) << ", from " << from;
}

// Every ORF the caller's Next ORF would select, one after another.
void ExpectOrfChainAsReference(std::string_view text) {
  std::size_t from = 1;
  while (true) {
    const OrfResult expected = reference::FindOrf(text, from);
    ASSERT_EQ(ToAnswer(expected), ToAnswer(FindOrf(text, from)))
        << "text " << Escaped(text) << ", from " << from;
    // The chain ends when no start codon was examined, not when no ORF was found. In
    // ATGTAGATGAAATGA the scans begin at 1, 2, 8 and 13: the third finds no ORF but did examine
    // the start at 12, and the fourth finds no start codon and stops.
    if (!expected.lastStart) return;
    from = *expected.lastStart + 1;
  }
}

// Rich in start and stop codons of both cases, with bytes that shift the frame.
constexpr std::string_view kCodonRichPieces[] = {
    "A"sv,   "C"sv,   "G"sv,   "T"sv,   "ATG"sv, "ATG"sv, "atg"sv, "TAA"sv, "TAG"sv,
    "TGA"sv, "tga"sv, "taG"sv, "a"sv,   "t"sv,   "g"sv,   "N"sv,   "U"sv,   "\r\n"sv};

// Many start codons but few stop codons, so that start codons often have none in frame.
constexpr std::string_view kStopPoorPieces[] = {"A"sv, "C"sv, "G"sv, "C"sv,   "ATG"sv,
                                                "atg"sv, "AT"sv, "CAT"sv, "GCA"sv, "T"sv};

TEST(FindOrfAgainstReference, EveryFromOnShortTexts) {
  test::TextGenerator generator(601);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    if (length > 130) continue;
    for (int round = 0; round < 6; ++round) {
      // The list owns its strings for the whole loop, so the reference stays valid. Each round
      // draws new texts, from frequent stops to few stops to bytes that differ from the bases by a
      // single bit.
      for (const std::string& text : {generator.FromPieces(kCodonRichPieces, length),
                                      generator.FromPieces(kStopPoorPieces, length),
                                      generator.FromAlphabet("ATGC", length),
                                      generator.FromAlphabet(kCaseTrapAlphabet, length)}) {
        // Every start is tried, so each start codon in the text serves as the first one examined,
        // and positions in the middle of a codon are covered too.
        for (std::size_t from = 1; from <= length + 2; ++from) {
          ASSERT_NO_FATAL_FAILURE(ExpectOrfAsReference(text, from));
        }
      }
    }
  }
}

TEST(FindOrfAgainstReference, OrfChainsOnLongerTexts) {
  test::TextGenerator generator(602);
  constexpr std::size_t kLengths[] = {255, 1000, 5000};
  for (const std::size_t length : kLengths) {
    for (int round = 0; round < 4; ++round) {
      for (const std::string& text : {generator.FromPieces(kCodonRichPieces, length),
                                      generator.FromPieces(kStopPoorPieces, length),
                                      generator.FromAlphabet("ATGC", length)}) {
        ASSERT_NO_FATAL_FAILURE(ExpectOrfChainAsReference(text));
        // The chain moves from one start codon to the next, so from its second step on it resumes
        // one byte behind a start codon. These random positions add starts elsewhere in the text
        // and up to two past its end.
        for (int random = 0; random < 20; ++random) {
          ASSERT_NO_FATAL_FAILURE(ExpectOrfAsReference(text, 1 + generator.Below(length + 2)));
        }
      }
    }
  }
}

TEST(FindOrfAgainstReference, OrfChainsOnLargeTexts) {
  test::TextGenerator generator(603);
  // Trying every position would multiply the cost of a full scan by the length, so large texts get
  // the chain and 20 random starts per text.
  for (const std::size_t length : test::kChunkEdgeLengths) {
    for (const std::string& text : {generator.FromAlphabet("ATGC", length),
                                    generator.FromPieces(kCodonRichPieces, length)}) {
      ASSERT_NO_FATAL_FAILURE(ExpectOrfChainAsReference(text));
      for (int random = 0; random < 20; ++random) {
        ASSERT_NO_FATAL_FAILURE(ExpectOrfAsReference(text, 1 + generator.Below(length + 2)));
      }
    }
  }
}

}  // namespace
}  // namespace mirelta
