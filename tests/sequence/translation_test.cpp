// TranslateFrame: codons read per frame and text length, the standard code in either case and
// alphabet, "X" for anything else, and appending to the result.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/dispatch.h"
#include "sequence/genetic_code.h"
#include "sequence/sequence.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_view_literals;
using test::Escaped;
using test::SameBytes;

std::string Translated(std::string_view text, int frame) {
  std::string result;
  TranslateFrame(text, frame, result);
  return result;
}

struct TranslationCase {
  const char* name;
  std::string text;
  std::string frame1;
  std::string frame2;
  std::string frame3;

  friend void PrintTo(const TranslationCase& testCase, std::ostream* out) {
    *out << testCase.name;
  }
};

class TranslateFrameKnownAnswer : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslateFrameKnownAnswer, GivesExpectedLettersInEachFrame) {
  const TranslationCase& testCase = GetParam();
  EXPECT_EQ(testCase.frame1, Translated(testCase.text, 1)) << "frame 1";
  EXPECT_EQ(testCase.frame2, Translated(testCase.text, 2)) << "frame 2";
  EXPECT_EQ(testCase.frame3, Translated(testCase.text, 3)) << "frame 3";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateFrameKnownAnswer,
    ::testing::Values(
        // Lengths 0 to 7: a codon cut short by the end of the text gives "X".
        TranslationCase{"Length0", "", "", "", ""},
        TranslationCase{"Length1", "A", "", "", ""},
        TranslationCase{"Length2", "AT", "", "", ""},
        TranslationCase{"Length3", "ATG", "M", "X", "X"},
        TranslationCase{"Length4", "ATGG", "M", "W", "X"},
        TranslationCase{"Length5", "ATGGC", "M", "W", "G"},
        TranslationCase{"Length6", "ATGGCC", "MA", "WX", "GX"},
        TranslationCase{"Length7", "ATGGCCA", "MA", "WP", "GX"},
        TranslationCase{"AllThreeStops", "atgtaatagtga", "M***", "CNSX", "VIVX"},
        TranslationCase{"RnaAndDnaBothCases", "augUUUtaa", "MF*", "CFX", "VLX"},
        TranslationCase{"CodonWithN", "ATGNNNTAG", "MX*", "XXX", "XXX"},
        TranslationCase{"LineBreakTakesTwoPositions", "ATG\r\nTTT", "MX", "XX", "XF"},
        TranslationCase{"BlankAndDigit", "ATG 1AGGG", "MXG", "XXX", "XRX"},
        // A, T, G with the high bit set are no letters.
        TranslationCase{"HighBitLetters", "\xc1\xd4\xc7" "ATG", "XM", "XX", "XX"},
        TranslationCase{"NulInCodon", std::string("AT\0ATG", 6), "XM", "XX", "XX"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 64 codons in the order T C A G for each base, and their letters in NCBI table 1.
std::string AllCodons(std::string_view bases) {
  std::string codons;
  for (const char first : bases) {
    for (const char second : bases) {
      for (const char third : bases) codons += {first, second, third};
    }
  }
  return codons;
}

constexpr std::string_view kStandardCodeLetters =
    "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";

TEST(TranslateFrame, ReadsAll64CodonsInEitherAlphabetAndCase) {
  for (const std::string_view bases : {"TCAG"sv, "tcag"sv, "UCAG"sv, "ucag"sv}) {
    EXPECT_EQ(kStandardCodeLetters, Translated(AllCodons(bases), 1)) << "bases " << bases;
  }
  test::TextGenerator generator(401);
  const std::string mixedCase = generator.FlipCaseAtRandom(AllCodons("TCAG"));
  EXPECT_EQ(kStandardCodeLetters, Translated(mixedCase, 1)) << Escaped(mixedCase);
}

TEST(TranslateFrame, AppendsToResult) {
  std::string result = "MX";
  TranslateFrame("ATGGCC", 2, result);
  EXPECT_EQ("MXWX", result);
  TranslateFrame("", 1, result);
  EXPECT_EQ("MXWX", result);
}

// --- Comparison with the literal reference --------------------------------------------------

constexpr std::string_view kNucleotidePieces[] = {
    "A"sv, "C"sv, "G"sv, "T"sv, "U"sv, "a"sv, "c"sv, "g"sv, "t"sv, "u"sv, "ATG"sv, "TAA"sv,
    "tga"sv, "uag"sv, "N"sv, "\r\n"sv, " "sv, "\0"sv, "\xc1"sv, "\xd4"sv, "\xf5"sv};

void ExpectFramesMatchReference(const std::string& text) {
  for (int frame = 1; frame <= 3; ++frame) {
    std::string expected;
    reference::TranslateFrame(text, frame, expected);
    ASSERT_EQ(text.size() / 3, expected.size());
    ASSERT_TRUE(SameBytes(expected, Translated(text, frame)))
        << "frame " << frame << " of " << Escaped(text);
  }
}

TEST(TranslateFrameAgainstReference, RandomTexts) {
  test::TextGenerator generator(402);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      ASSERT_NO_FATAL_FAILURE(ExpectFramesMatchReference(generator.AnyBytes(length)));
      ASSERT_NO_FATAL_FAILURE(
          ExpectFramesMatchReference(generator.FromPieces(kNucleotidePieces, length)));
      ASSERT_NO_FATAL_FAILURE(
          ExpectFramesMatchReference(generator.FromAlphabet("ACGTacgtUu", length)));
    }
  }
}

TEST(TranslateFrameAgainstReference, LargeTexts) {
  test::TextGenerator generator(403);
  for (const std::size_t length : test::kChunkEdgeLengths) {
    ASSERT_NO_FATAL_FAILURE(ExpectFramesMatchReference(generator.AnyBytes(length)));
    ASSERT_NO_FATAL_FAILURE(
        ExpectFramesMatchReference(generator.FromPieces(kNucleotidePieces, length)));
    ASSERT_NO_FATAL_FAILURE(
        ExpectFramesMatchReference(generator.FromAlphabet("ACGTacgtUu", length)));
  }
}

// --- The kernels of both levels, whichever is in force ----------------------------------------

/// Room for a text between two pages that fault on any access, so that a kernel that reads a
/// byte before or after the text it is given crashes the test.
class GuardedText {
 public:
  explicit GuardedText(std::size_t capacity)
      : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
        inner_((capacity + page_ - 1) / page_ * page_) {
    void* mapping = mmap(nullptr, inner_ + 2 * page_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<char*>(mapping);
    if (mprotect(base_, page_, PROT_NONE) != 0 ||
        mprotect(base_ + page_ + inner_, page_, PROT_NONE) != 0) {
      munmap(base_, inner_ + 2 * page_);
      throw std::runtime_error("mprotect failed");
    }
  }
  ~GuardedText() { munmap(base_, inner_ + 2 * page_); }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  /// A copy of `text` that starts right after the lower guard page.
  const char* AfterGuard(std::string_view text) {
    return static_cast<const char*>(std::memcpy(base_ + page_, text.data(), text.size()));
  }
  /// A copy of `text` that ends right before the upper guard page.
  const char* BeforeGuard(std::string_view text) {
    char* start = base_ + page_ + inner_ - text.size();
    return static_cast<const char*>(std::memcpy(start, text.data(), text.size()));
  }

 private:
  std::size_t page_;
  std::size_t inner_;
  char* base_ = nullptr;
};

struct KernelLevel {
  const char* name;
  SimdLevel level;

  friend void PrintTo(const KernelLevel& kernelLevel, std::ostream* out) {
    *out << kernelLevel.name;
  }
};

class TranslateCodonsKernel : public ::testing::TestWithParam<KernelLevel> {
 protected:
  void SetUp() override {
    if (GetParam().level == SimdLevel::kAvx2 && !__builtin_cpu_supports("avx2")) {
      GTEST_SKIP() << "no AVX2 on this processor";
    }
  }

  /// The kernel's letters for the codons from `codons` on, checked to stay within them: the
  /// bytes around the output keep their fill.
  static std::string Translated(const char* codons, std::size_t count) {
    constexpr std::size_t kMargin = 33;
    std::string out(count + 2 * kMargin, '#');
    KernelsFor(GetParam().level).translateCodons(codons, count, StandardCode().letters,
                                                 out.data() + kMargin);
    EXPECT_EQ(std::string(kMargin, '#'), out.substr(0, kMargin)) << "written before the output";
    EXPECT_EQ(std::string(kMargin, '#'), out.substr(kMargin + count)) << "written after it";
    return out.substr(kMargin, count);
  }

  static std::string Expected(std::string_view codons) {
    std::string expected;
    reference::TranslateFrame(codons, 1, expected);
    return expected;
  }
};

// Each of the 256 byte values as the first, second and third base of a codon whose other two
// bases come from the 64 codons in mixed case.
TEST_P(TranslateCodonsKernel, EveryByteValueInEachPlace) {
  test::TextGenerator generator(404);
  const std::string background = generator.FlipCaseAtRandom(AllCodons("TCAG"));
  std::string text;
  for (int place = 0; place < 3; ++place) {
    for (int value = 0; value < 256; ++value) {
      std::string codon = background.substr(3 * (value % 64), 3);
      codon[place] = static_cast<char>(value);
      text += codon;
    }
  }
  EXPECT_TRUE(SameBytes(Expected(text), Translated(text.data(), text.size() / 3)));
}

// Counts 0 to 100 take every start alignment and tail; the others lie around the pieces of
// 4096 codons. The text ends at a guard page, then starts at one.
TEST_P(TranslateCodonsKernel, ReadsAndWritesOnlyItsCodonsAtAnyLength) {
  std::vector<std::size_t> counts;
  for (std::size_t count = 0; count <= 100; ++count) counts.push_back(count);
  counts.insert(counts.end(), {4095, 4096, 4097, 8191, 8192, 8193, 12289});
  test::TextGenerator generator(405);
  GuardedText guarded(3 * counts.back());
  for (const std::size_t count : counts) {
    const std::string text = generator.FromPieces(kNucleotidePieces, 3 * count);
    const std::string expected = Expected(text);
    ASSERT_TRUE(SameBytes(expected, Translated(guarded.BeforeGuard(text), count)))
        << count << " codons ending at the guard page";
    ASSERT_TRUE(SameBytes(expected, Translated(guarded.AfterGuard(text), count)))
        << count << " codons starting at the guard page";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TranslateCodonsKernel,
                         ::testing::Values(KernelLevel{"SSE2", SimdLevel::kBaseline},
                                           KernelLevel{"AVX2", SimdLevel::kAvx2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelta
