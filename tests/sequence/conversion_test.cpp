// ConvertToRna, ConvertToDna, ConvertToUpper and ConvertToLower: only the named ASCII letters
// change; every other byte, line breaks included, stays where it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "sequence/sequence.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
using test::Escaped;
using test::SameBytes;

using Conversion = std::string (*)(std::string_view);

struct ConversionCase {
  const char* name;
  // A plain function pointer, so that the cases of all four conversions share one fixture and one
  // test body. Only a function that takes a std::string_view and returns a std::string fits.
  Conversion convert;
  std::string text;
  std::string expected;

  friend void PrintTo(const ConversionCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class ConversionKnownAnswer : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionKnownAnswer, GivesExpectedText) {
  const ConversionCase& testCase = GetParam();
  EXPECT_TRUE(SameBytes(testCase.expected, testCase.convert(testCase.text)))
      << "text: " << Escaped(testCase.text);
}

// The bytes on both sides of the letter ranges: @ A Z [ ` a z { and A, a with the high bit set.
const std::string kLetterEdges = "@AZ[`az{\xc1\xe1";

// The high-bit cases catch a conversion that ignores bit 0x80: 0xd4 and 0xf4 are T and t with that
// bit set and must stay. In kLetterEdges a letter range one byte too wide shows up: with 0x20
// taken off, '`' (0x60) would turn into '@' (0x40) and '{' (0x7b) into '[' (0x5b). The s suffix on
// "AT\r\nT\0t" keeps the text from ending at its NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionKnownAnswer,
    ::testing::Values(
        ConversionCase{"ToRnaEmpty", ConvertToRna, "", ""},
        ConversionCase{"ToRnaReplacesBothCases", ConvertToRna, "ATtgc", "AUugc"},
        ConversionCase{"ToRnaWithoutT", ConvertToRna, "ACGacgUN", "ACGacgUN"},
        ConversionCase{"ToRnaKeepsLineBreaksAndNul", ConvertToRna, "AT\r\nT\0t"s, "AU\r\nU\0u"s},
        ConversionCase{"ToRnaHighBitT", ConvertToRna, "\xd4\xf4", "\xd4\xf4"},
        ConversionCase{"ToDnaReplacesBothCases", ConvertToDna, "AUugc", "ATtgc"},
        ConversionCase{"ToDnaKeepsLineBreaks", ConvertToDna, "U\r\nu\n", "T\r\nt\n"},
        ConversionCase{"ToDnaHighBitU", ConvertToDna, "\xd5\xf5", "\xd5\xf5"},
        ConversionCase{"ToUpperLeavesByte241", ConvertToUpper, "acgu-\xf1", "ACGU-\xf1"},
        ConversionCase{"ToUpperLetterEdges", ConvertToUpper, kLetterEdges, "@AZ[`AZ{\xc1\xe1"},
        ConversionCase{"ToUpperKeepsLineBreaks", ConvertToUpper, "ac\r\ngt", "AC\r\nGT"},
        ConversionCase{"ToLowerOnlyAsciiLetters", ConvertToLower, "ACGU-\xd1", "acgu-\xd1"},
        ConversionCase{"ToLowerLetterEdges", ConvertToLower, kLetterEdges, "@az[`az{\xc1\xe1"},
        ConversionCase{"ToLowerKeepsLineBreaks", ConvertToLower, "AC\r\nGT", "ac\r\ngt"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NamedConversion {
  const char* name;
  Conversion convert;
  // Gives the expected text for convert. It has to be a separate implementation, since a function
  // compared with itself would pass whatever it did.
  Conversion reference;
};

// Both comparison tests below take their conversions from this table alone, so one that is left
// out here is never compared with its reference.
const NamedConversion kConversions[] = {
    {"ConvertToRna", ConvertToRna, reference::ConvertToRna},
    {"ConvertToDna", ConvertToDna, reference::ConvertToDna},
    {"ConvertToUpper", ConvertToUpper, reference::ConvertToUpper},
    {"ConvertToLower", ConvertToLower, reference::ConvertToLower},
};

// Letters, their neighbours across the 0x20 case bit and the high bit, and line breaks.
const std::string kCaseTrapAlphabet = "ATUatuCGcgZz@[`{^~\xc1\xd4\xd5\xe1\xf4\xf5\r\n";

TEST(ConversionAgainstReference, RandomTexts) {
  test::TextGenerator generator(201);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      for (const std::string& text :
           {generator.AnyBytes(length), generator.FromAlphabet(kCaseTrapAlphabet, length)}) {
        // The same text goes through every pair, so a byte that one conversion changes is also
        // checked to stay under the others: 'T' becomes 'U' in ConvertToRna but must remain 'T' in
        // ConvertToUpper.
        for (const NamedConversion& conversion : kConversions) {
          ASSERT_TRUE(SameBytes(conversion.reference(text), conversion.convert(text)))
              << conversion.name << " on " << Escaped(text);
        }
      }
    }
  }
}

TEST(ConversionAgainstReference, LargeTexts) {
  test::TextGenerator generator(202);
  for (const std::size_t length : test::kChunkEdgeLengths) {
    for (const std::string& text :
         {generator.AnyBytes(length), generator.FromAlphabet(kCaseTrapAlphabet, length)}) {
      // The text is the same for each pair, so the name in the message is what tells which
      // conversion failed.
      for (const NamedConversion& conversion : kConversions) {
        ASSERT_TRUE(SameBytes(conversion.reference(text), conversion.convert(text)))
            << conversion.name << " on " << Escaped(text);
      }
    }
  }
}

}  // namespace
}  // namespace mirelta
