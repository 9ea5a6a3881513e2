// The location parser against what Biopython 1.80's Location.fromstring gives for the same
// texts (written out below as parts), and the texts it refuses with their reasons.
#include <gtest/gtest.h>

#include <string>

#include "records/location.h"

namespace mirelta::records {
namespace {

/// A location as "join(0..5+,J00194.1:99..202-)": a part's ends 0-based and half-open, each
/// after its kind ("<" before, ">" after, "~" within a range, "?" one of several), then its
/// strand ("+", "-", "." none).
std::string Render(const Location& location) {
  // An exact end gives an empty string, so its number stands bare: "122..456+" has two exact ends,
  // "<122..>456-" has none.
  auto fuzz = [](Fuzz kind) {
    switch (kind) {
      case Fuzz::kExact: return "";
      case Fuzz::kBefore: return "<";
      case Fuzz::kAfter: return ">";
      case Fuzz::kWithin: return "~";
      case Fuzz::kOneOf: return "?";
    }
    // Reached just for a value outside the five kinds. The switch has no default, and without this
    // return the lambda would have a path that returns nothing.
    return "";
  };
  std::string parts;
  // The parts keep the order the parser gave them, so the expected texts check that order too, as
  // when a complement reverses a join. A part adds at least its two numbers and a strand, so
  // `parts` is empty for the first one alone and the commas fall between parts.
  for (const LocationPart& part : location.parts) {
    if (!parts.empty()) parts += ",";
    if (!part.reference.empty()) parts.append(part.reference).append(":");
    parts.append(fuzz(part.startFuzz)).append(std::to_string(part.start)).append("..");
    parts.append(fuzz(part.endFuzz)).append(std::to_string(part.end));
    parts += part.strand == Strand::kForward ? "+" : part.strand == Strand::kReverse ? "-" : ".";
  }
  // The wrapping follows the operator and not the number of parts. "join(5..9)" must therefore
  // come back with kNone to render as "4..9+"; were the join kept, the text would be "join(4..9+)"
  // and the case would fail.
  switch (location.op) {
    case LocationOperator::kNone: return parts;
    case LocationOperator::kJoin: return "join(" + parts + ")";
    case LocationOperator::kOrder: return "order(" + parts + ")";
    case LocationOperator::kBond: return "bond(" + parts + ")";
  }
  return parts;
}

// Differs from kProtein in the last value alone, which decides the strand of a plain range: "+"
// here, "." there.
const LocationContext kLinear{std::nullopt, false, true};
// The length is what lets a range run over the origin: "<8..3" becomes 7..10 up to the end and
// 0..3 from the start.
const LocationContext kCircular10{10, true, true};
const LocationContext kProtein{std::nullopt, false, false};

struct LocationCase {
  const char* name;
  const char* text;
  LocationContext context;
  const char* parts;  // Render's form; for a refused text, a piece of the reason
  // False unless given, so the accepted cases stop at `parts` and the refused ones add a fifth
  // value.
  bool refused = false;
};

// Adds nothing to the gtest base; TEST_P needs a class of its own to tie the cases to.
class Locations : public testing::TestWithParam<LocationCase> {};

// One body serves both kinds of case: a refused text must throw with the expected reason, an
// accepted one must render exactly as `parts`.
TEST_P(Locations, ReadAsBiopythonReadsThem) {
  const LocationCase& test = GetParam();
  if (test.refused) {
    // A text that parses after all is recorded as a failure together with its reading. The handler
    // takes LocationError alone, so an exception of another type does not count as a refusal.
    try {
      const Location location = ParseLocation(test.text, test.context);
      ADD_FAILURE() << "read as " << Render(location);
    } catch (const LocationError& error) {
      // A piece of the reason is enough, so the words around it may change without breaking the
      // case.
      EXPECT_NE(std::string(error.what()).find(test.parts), std::string::npos) << error.what();
    }
    return;
  }
  EXPECT_EQ(Render(ParseLocation(test.text, test.context)), test.parts);
}

// Starts go down by one and ends stay, which turns 1-based closed ranges into 0-based half-open
// ones: 123..456 is 122..456. An uncertain end takes its widest value, so one-of(9,12,10) gives
// 12, neither its first nor its last. 123^124 is the empty range 123..123. The function at the end
// makes the case name the test name, so the names must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, Locations,
    testing::Values(
        LocationCase{"Range", "123..456", kLinear, "122..456+"},
        LocationCase{"FuzzyEndsOnTheReverseStrand", "complement(<123..>456)", kLinear,
                     "<122..>456-"},
        LocationCase{"WithinRangesAtTheirWidest", "(9.10)..(20.25)", kLinear, "~8..~25+"},
        LocationCase{"OneOfAtItsWidest", "one-of(3,6)..one-of(9,12,10)", kLinear, "?2..?12+"},
        LocationCase{"SingleBase", "5", kLinear, "4..5+"},
        LocationCase{"SingleBaseBefore", "<5", kLinear, "<4..<5+"},
        LocationCase{"BetweenTwoBases", "123^124", kLinear, "123..123+"},
        LocationCase{"BetweenTheEndAndTheStartOfACircle", "10^1", kCircular10, "10..10+"},
        LocationCase{"StartJustAfterEndIsEmpty", "5..4", kLinear, "4..4+"},
        LocationCase{"Join", "join(1..5,8..10)", kLinear, "join(0..5+,7..10+)"},
        LocationCase{"ComplementOfAJoinReversesItsParts", "complement(join(1..5,8..10))", kLinear,
                     "join(7..10-,0..5-)"},
        LocationCase{"MixedStrands", "join(complement(1..5),8..10)", kLinear, "join(0..5-,7..10+)"},
        LocationCase{"OrderWithARemotePart", "order(1..2,J00194.1:100..202)", kLinear,
                     "order(0..2+,J00194.1:99..202+)"},
        LocationCase{"RemoteRange", "J00194.1:100..202", kLinear, "J00194.1:99..202+"},
        LocationCase{"EmptyPartsLeftOut", "join(1..2,,3..4)", kLinear, "join(0..2+,2..4+)"},
        LocationCase{"JoinOfOnePartIsThatPart", "join(5..9)", kLinear, "4..9+"},
        LocationCase{"Bond", "bond(5,10)", kLinear, "bond(4..5+,9..10+)"},
        LocationCase{"OneOfWithItsCommasInAJoin", "join(one-of(1,2)..5,7..9)", kLinear,
                     "join(?0..5+,6..9+)"},
        LocationCase{"AcrossTheOrigin", "<8..3", kCircular10, "join(<7..10+,0..3+)"},
        LocationCase{"AcrossTheOriginReversed", "complement(5..3)", kCircular10,
                     "join(0..3-,4..10-)"},
        LocationCase{"AcrossTheOriginInsideAJoin", "join(complement(9..2),4..5)", kCircular10,
                     "join(0..2-,8..10-,3..5+)"},
        LocationCase{"ProteinHasNoStrand", "join(1..2,4..5)", kProtein, "join(0..2.,3..5.)"},
        LocationCase{"ProteinComplement", "complement(1..5)", kProtein, "0..5-"},
        LocationCase{"OldReplace", "replace(266,\"c\")", kLinear, "265..266+"},
        // Refused, with the reason.
        LocationCase{"StartAtZero", "0..5", kLinear, "starts at 0", true},
        LocationCase{"Negative", "-2..492", kLinear, "negative", true},
        LocationCase{"AcrossTheOriginOfALinearRecord", "5..3", kLinear, "not circular", true},
        LocationCase{"BetweenFarApart", "123^456", kLinear, "neighbouring", true},
        LocationCase{"DoubleComplement", "complement(join(complement(1..2),3..4))", kLinear,
                     "a complement inside a complement", true},
        LocationCase{"UnclosedJoin", "join(1..2,3..4]", kLinear, "closing bracket", true},
        LocationCase{"NestedOperators", "join(1..2,order(3..4,5..6))", kLinear, "inside another",
                     true},
        LocationCase{"ThreeEnds", "1..2..3", kLinear, "more than two ends", true},
        LocationCase{"NoNumber", "abc", kLinear, "is no position", true},
        LocationCase{"TooLarge", "1..99999999999999999999", kLinear, "too large", true},
        LocationCase{"EmptyJoin", "join()", kLinear, "of no part", true},
        LocationCase{"PastTheEndOfACircle", "12..3", kCircular10, "after the record's end", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The strand of a whole location is that of its parts when they agree. Mixed parts and parts
// without a strand both give kNone, so kNone alone does not tell the two apart.
TEST(RecordsLocation, StrandOfAllParts) {
  EXPECT_EQ(ParseLocation("complement(join(1..5,8..10))", kLinear).strand(), Strand::kReverse);
  EXPECT_EQ(ParseLocation("join(complement(1..5),8..10)", kLinear).strand(), Strand::kNone);
  EXPECT_EQ(ParseLocation("1..5", kProtein).strand(), Strand::kNone);
}

}  // namespace
}  // namespace mirelta::records
